// An axis-aligned box in world space (a collider's bounds).
#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

namespace zantiro {

// Nothing here sorts the corners, so callers must keep min <= max on each axis; negative extents
// would turn the box inside out.
struct Bounds {
    Vec3 min{}, max{};

    static Bounds fromCenterExtents(Vec3 c, Vec3 e) { return {c - e, c + e}; }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Bounds translated(Vec3 d) const { return {min + d, max + d}; }
    // The smallest box around both, including the gap between them: 0..1 and 3..4 give 0..4.
    Bounds united(const Bounds& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)}};
    }
    // Strict: boxes that only touch do not intersect.
    bool intersects(const Bounds& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
               o.min.z < max.z;
    }
    // Unlike intersects, this counts the faces as inside.
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // A point inside comes back unchanged; for a box of 0..1 on x, x = 3 becomes 1.
    Vec3 closestPoint(Vec3 p) const {
        return {clampf(p.x, min.x, max.x), clampf(p.y, min.y, max.y), clampf(p.z, min.z, max.z)};
    }
};

}  // namespace zantiro
