// An axis-aligned box in world space: collider bounds for physics, renderer bounds for visibility.
#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

namespace zantiro {

// Min and max corners, with extents meaning half the size. The tests expect min <= max on each
// axis, so build a box from non-negative extents or grow one with encapsulate. A default box is
// the single point at the origin, and growing it keeps the origin inside; start from {p, p} to
// enclose other points alone.
struct Bounds {
    Vec3 min{0, 0, 0}, max{0, 0, 0};

    static Bounds fromCenterExtents(Vec3 c, Vec3 e) { return {c - e, c + e}; }
    static Bounds around(Vec3 c, Vec3 halfExtent) { return fromCenterExtents(c, halfExtent); }
    // The world box of a local box under a transform (all eight corners).
    static Bounds transformed(const Mat4& m, Vec3 localMin, Vec3 localMax) {
        Vec3 c = m.transformPoint({localMin.x, localMin.y, localMin.z});
        Bounds b{c, c};
        // Bits 0, 1 and 2 of i choose max over min for x, y and z: i = 5 gives (max, min, max).
        // Corner 0 already seeds b.
        for (int i = 1; i < 8; ++i)
            b.encapsulate(m.transformPoint({i & 1 ? localMax.x : localMin.x, i & 2 ? localMax.y : localMin.y,
                                            i & 4 ? localMax.z : localMin.z}));
        return b;
    }

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Bounds translated(Vec3 d) const { return {min + d, max + d}; }
    void encapsulate(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    Bounds united(const Bounds& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)}};
    }
    // Strict: boxes that only touch do not intersect.
    bool intersects(const Bounds& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
               o.min.z < max.z;
    }
    bool contains(Vec3 p) const {
        // Inclusive, unlike intersects: a point on a face counts as inside.
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    Vec3 closestPoint(Vec3 p) const {
        // A point inside the box comes back unchanged.
        return {clampf(p.x, min.x, max.x), clampf(p.y, min.y, max.y), clampf(p.z, min.z, max.z)};
    }
};

}  // namespace zantiro
