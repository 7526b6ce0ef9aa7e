// Registers Rigidbody, BoxCollider and SphereCollider for scene data.
#pragma once

namespace zantiro {
class ComponentRegistry;
void registerPhysicsComponents(ComponentRegistry& registry);
}  // namespace zantiro
