/*
 * Registers the physics components by name and binds their field names to C++ members, so a
 * ComponentRegistry can refer to both by string.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace zantiro {

// The strings are separate from the C++ names: renaming a member leaves its registered name as it
// was.
void registerPhysicsComponents(ComponentRegistry& r) {
    r.add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("velocity", &Rigidbody::velocity);
    // center and isTrigger come from Collider, yet each collider type lists them itself.
    r.add<BoxCollider>("BoxCollider")
        .field("size", &BoxCollider::size)
        .field("center", &BoxCollider::center)
        .field("isTrigger", &BoxCollider::isTrigger);
    r.add<SphereCollider>("SphereCollider")
        .field("radius", &SphereCollider::radius)
        .field("center", &SphereCollider::center)
        .field("isTrigger", &SphereCollider::isTrigger);
}

}  // namespace zantiro
