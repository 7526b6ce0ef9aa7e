// The six planes of a view-projection matrix, for box-against-frustum culling.
#pragma once

#include <array>

#include "platform/engine/Math.h"
#include "platform/engine/Bounds.h"

namespace zantiro {

class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);
    // Conservative: true when the box may be inside (a box near a corner can pass).
    bool intersects(const Bounds& b) const;

private:
    struct Plane {
        Vec3 n;
        float d;  // inside where dot(n, p) + d >= 0
    };
    std::array<Plane, 6> planes_;
};

}  // namespace zantiro
