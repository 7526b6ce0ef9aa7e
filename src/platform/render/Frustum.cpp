#include "platform/render/Frustum.h"

namespace zantiro {

Frustum::Frustum(const Mat4& m) {
    // Gribb-Hartmann: each plane is row 3 plus or minus row 0, 1 or 2 of the matrix.
    auto row = [&](int r) { return std::array<float, 4>{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    auto r3 = row(3);
    for (int i = 0; i < 6; ++i) {
        auto r = row(i / 2);
        float s = (i % 2 == 0) ? 1.0f : -1.0f;
        planes_[i] = {{r3[0] + s * r[0], r3[1] + s * r[1], r3[2] + s * r[2]}, r3[3] + s * r[3]};
    }
}

bool Frustum::intersects(const Bounds& b) const {
    for (const Plane& p : planes_) {
        // The box corner furthest along the plane's normal.
        Vec3 v{p.n.x >= 0 ? b.max.x : b.min.x, p.n.y >= 0 ? b.max.y : b.min.y, p.n.z >= 0 ? b.max.z : b.min.z};
        if (dot(p.n, v) + p.d < 0) return false;
    }
    return true;
}

}  // namespace zantiro
