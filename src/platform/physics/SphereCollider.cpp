/*
 * Builds the world-space sphere and its bounding box from the object's matrix, for the contact
 * tests.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace zantiro {

Collider::Shape SphereCollider::worldShape() const {
    const Mat4& m = transform().localToWorld();
    Shape s;
    s.sphere = true;
    s.sphereCenter = m.transformPoint(center);
    float maxScale = 0;
    bool flat = false;
    for (int col = 0; col < 3; ++col) {
        // A column's length is that axis's scale: scales 1, 2 and 3 turn radius 0.5 into 1.5. Any
        // zero scale makes the shape empty.
        float len = std::sqrt(m(0, col) * m(0, col) + m(1, col) * m(1, col) + m(2, col) * m(2, col));
        if (len <= 0) flat = true;
        maxScale = std::max(maxScale, len);
    }
    s.radius = std::fabs(radius) * maxScale;
    s.bounds = Bounds::fromCenterExtents(s.sphereCenter, {s.radius, s.radius, s.radius});
    s.empty = flat || s.radius <= 0;
    if (s.empty) s.bounds = {s.sphereCenter, s.sphereCenter};
    return s;
}

}  // namespace zantiro
