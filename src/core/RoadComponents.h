// Registers the road objects' behaviours (tile recycling, item removal, the object pool) for
// scene data.
#pragma once

namespace zantiro {
class ComponentRegistry;
void registerRoadComponents(ComponentRegistry& registry);
}  // namespace zantiro
