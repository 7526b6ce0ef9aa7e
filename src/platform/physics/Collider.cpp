/*
 * Ties a collider's lifetime to its physics world and looks up the body it belongs to.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace zantiro {

Collider::~Collider() {
    if (world) world->remove(*this);
}

void Collider::Awake() {
    // Without a world yet, the collider stays unregistered and OnEnable tries again.
    if (!world)
        if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->add(*this);
}

void Collider::OnEnable() { Awake(); }

Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

}  // namespace zantiro
