// Scene-data bindings of the garage: road and vehicle items, the road store and both carousels.
#pragma once

namespace zantiro {

class ComponentRegistry;
void registerSelectionComponents(ComponentRegistry& registry);

}  // namespace zantiro
