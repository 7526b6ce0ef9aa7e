// Registers the interface element components for scene data.
#pragma once

namespace zantiro {
class ComponentRegistry;
void registerUiComponents(ComponentRegistry& registry);
}  // namespace zantiro
