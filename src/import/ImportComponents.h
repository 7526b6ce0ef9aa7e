// Registers the song-import components (the file browser and the song importer) for scene data.
#pragma once

namespace zantiro {

class ComponentRegistry;
void registerImportComponents(ComponentRegistry& r);

}  // namespace zantiro
