// Collider: the shape of a scene object for the physics world.
//
// A collider belongs to the nearest Rigidbody on its own object or an ancestor; without one it is
// static (it may still be moved through its transform, and the world sees the move at the next
// step). The shape follows the object's world transform, scale included; a collider scaled to zero
// on any axis touches nothing. `enabled` (Component) and the object's active flag switch it off.
// A trigger reports OnTriggerEnter and never pushes; a solid reports OnCollisionEnter and pushes
// dynamic bodies out.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Bounds.h"

namespace zantiro {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{};  // local offset of the shape's centre

    // The collider's shape in world space.
    struct Shape {
        Bounds bounds;          // world axis-aligned box around the shape
        bool sphere = false;    // else a box (its rotated extent taken as the axis-aligned box)
        Vec3 sphereCenter{};
        float radius = 0;
        bool empty = true;      // scaled to zero: touches nothing
    };
    virtual Shape worldShape() const = 0;
    Bounds bounds() const { return worldShape().bounds; }
    Rigidbody* attachedRigidbody() const;

    void Awake() override;
    void OnEnable() override;

    // PhysicsWorld internals.
    PhysicsWorld* world = nullptr;
    unsigned long long physicsId = 0;
};

}  // namespace zantiro
