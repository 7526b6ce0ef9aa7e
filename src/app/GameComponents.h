// The scene-data registry of every component type the game's scenes may name.
#pragma once

namespace zantiro {
class ComponentRegistry;
// Platform components (interface, physics, rendering, audio) and the game's own.
void registerAllComponents(ComponentRegistry& registry);
ComponentRegistry& gameRegistry();  // built once, on first use
}  // namespace zantiro
