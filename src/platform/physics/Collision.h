// What OnCollisionEnter receives: the other side of a solid contact that has just begun.
// The pointers are valid for the duration of the callback only; keep a Ref to hold on.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class Collider;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    SceneObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body; null for a static collider
    Vec3 point{};                      // a point of the contact region, world space
    Vec3 normal{};                     // unit; points from the other collider towards the receiver
    Vec3 relativeVelocity{};           // receiver's velocity minus the other's, before resolution

    Transform& transform() const { return gameObject->transform(); }
};

}  // namespace zantiro
