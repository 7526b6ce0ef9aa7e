// Registers the interface subsystem's components for scene data.
#pragma once

namespace zantiro {
class ComponentRegistry;
void registerInterfaceComponents(ComponentRegistry& registry);
}  // namespace zantiro
