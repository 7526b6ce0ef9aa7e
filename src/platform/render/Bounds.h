// An axis-aligned box in world space (renderer bounds, frustum tests).
#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

namespace zantiro {

struct Bounds {
    Vec3 min{0, 0, 0}, max{0, 0, 0};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    void encapsulate(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    static Bounds around(Vec3 c, Vec3 halfExtent) { return {c - halfExtent, c + halfExtent}; }
    // The world box of a local box under a transform (all eight corners).
    static Bounds transformed(const Mat4& m, Vec3 localMin, Vec3 localMax) {
        Vec3 c = m.transformPoint({localMin.x, localMin.y, localMin.z});
        Bounds b{c, c};
        for (int i = 1; i < 8; ++i)
            b.encapsulate(m.transformPoint({i & 1 ? localMax.x : localMin.x, i & 2 ? localMax.y : localMin.y,
                                            i & 4 ? localMax.z : localMin.z}));
        return b;
    }
};

}  // namespace zantiro
