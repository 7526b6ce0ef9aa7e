// Scene components of the song loader: the rhythm analyser and the rhythm player the run
// controller hands the song to.
#pragma once

namespace zantiro {

class ComponentRegistry;

void registerSongComponents(ComponentRegistry& r);

}  // namespace zantiro
