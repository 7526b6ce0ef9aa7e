/*
 * Ties a body to its engine's physics world and stores forces and moves until the next step takes
 * them.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"

namespace zantiro {

Rigidbody::~Rigidbody() {
    if (world) world->remove(*this);
}

void Rigidbody::Awake() {
    if (!world)
        if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->add(*this);
}

// Tries again to register if no world existed at Awake; a body that already has one is left alone.
void Rigidbody::OnEnable() { Awake(); }

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.force += force; break;
        case ForceMode::Acceleration: pending_.acceleration += force; break;
        case ForceMode::Impulse: pending_.impulse += force; break;
        case ForceMode::VelocityChange: pending_.velocityChange += force; break;
    }
}

void Rigidbody::MovePosition(Vec3 position) {
    // Only stored here, so the transform stays unchanged until the step.
    pendingMove_ = position;
    hasPendingMove_ = true;
}

}  // namespace zantiro
