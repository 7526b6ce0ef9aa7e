/*
 * Computes a box's world bounds from the object's matrix, without keeping the rotation.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace zantiro {

Collider::Shape BoxCollider::worldShape() const {
    const Mat4& m = transform().localToWorld();
    Shape s;
    Vec3 half = size * 0.5f;
    float h[3] = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    // A zero column (scale 0 on that axis) or a zero size flattens the box to nothing.
    for (int col = 0; col < 3; ++col) {
        float len2 = m(0, col) * m(0, col) + m(1, col) * m(1, col) + m(2, col) * m(2, col);
        if (len2 <= 0 || h[col] <= 0) {
            Vec3 c = m.transformPoint(center);
            // Shape starts out empty, so this return leaves it marked so, with bounds shrunk to
            // the centre point.
            s.bounds = {c, c};
            return s;
        }
    }
    Vec3 c = m.transformPoint(center);
    // Absolute values add up each local axis's reach: half sizes of 1 turned 45 degrees about z
    // reach about 1.41 on x.
    Vec3 e{std::fabs(m(0, 0)) * h[0] + std::fabs(m(0, 1)) * h[1] + std::fabs(m(0, 2)) * h[2],
           std::fabs(m(1, 0)) * h[0] + std::fabs(m(1, 1)) * h[1] + std::fabs(m(1, 2)) * h[2],
           std::fabs(m(2, 0)) * h[0] + std::fabs(m(2, 1)) * h[1] + std::fabs(m(2, 2)) * h[2]};
    s.bounds = Bounds::fromCenterExtents(c, e);
    s.empty = false;
    return s;
}

}  // namespace zantiro
