// A box collider: `size` in local units around `center`, scaled and rotated with the object.
// Rotated boxes collide as their world axis-aligned box (the road's tiles and items are upright).
#pragma once

#include "platform/physics/Collider.h"

namespace zantiro {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    Shape worldShape() const override;
};

}  // namespace zantiro
