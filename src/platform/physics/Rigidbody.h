// Rigidbody: makes its object (and the colliders on it and its children) a moving body.
//
// Each physics step, in this order: a pending MovePosition places the body; a dynamic body's
// velocity takes gravity (when `useGravity`), the forces added since the last step and drag; the
// position advances by velocity × step (semi-implicit Euler); solid contacts push it out. Code that
// sets `velocity` in FixedUpdate therefore moves the body by exactly velocity × step when nothing
// else acts on it. A kinematic body ignores forces, gravity and velocity and moves only by
// MovePosition or its transform; it pushes dynamic bodies and reports triggers.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/ForceMode.h"

namespace zantiro {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    // Bits of `constraints`.
    enum Constraint : int {
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };

    ~Rigidbody() override;

    Vec3 velocity{};         // world units per second
    Vec3 angularVelocity{};  // world axes, radians per second
    float mass = 1;          // values below 1e-7 count as 1e-7
    float drag = 0;          // per second: velocity × max(0, 1 − drag × step) each step
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = 0;     // Constraint bits

    // Takes effect at the next step (see ForceMode).
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The body is placed at `position` at the start of the next step (the last call wins); a
    // dynamic body then moves on by its velocity in that same step.
    void MovePosition(Vec3 position);
    bool hasPendingMove() const { return hasPendingMove_; }

    void Awake() override;
    void OnEnable() override;

    // PhysicsWorld internals.
    PhysicsWorld* world = nullptr;
    struct Pending {
        Vec3 force{}, acceleration{}, impulse{}, velocityChange{};
    };
    Pending takePending() {
        Pending p = pending_;
        pending_ = {};
        return p;
    }
    bool takeMove(Vec3& out) {
        if (!hasPendingMove_) return false;
        out = pendingMove_;
        hasPendingMove_ = false;
        return true;
    }

private:
    Pending pending_;
    Vec3 pendingMove_{};
    bool hasPendingMove_ = false;
};

}  // namespace zantiro
