/*
 * Implements the rotation and matrix arithmetic for placing objects and building camera views.
 * Angles enter and leave in degrees and are turned into radians inside. Both quaternion and matrix
 * products apply the right-hand operand first, which fixes the order in which rotations and
 * transforms must be chained. The matrix builders start from a default Mat4, which is the
 * identity, and write just the entries that differ. A point goes through lookAt, then a
 * projection, and transformPoint does the final divide by w.
 */
#include "platform/engine/Math.h"

namespace zantiro {

Quat Quat::angleAxis(float deg, Vec3 axis) {
    Vec3 a = axis.normalized();
    // A quaternion stores the half angle because rotating a vector applies it twice. For 90
    // degrees about y, h is 45 degrees and the result is about (0, 0.707, 0, 0.707).
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // Roll about z first, then pitch about x, then yaw about y: q = qy * qx * qz.
    float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

static float wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and the next line makes it 270. A tiny
    // negative such as -1e-9 plus 360 rounds to exactly 360, which the last check folds to 0,
    // keeping the result below 360.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Undoes euler() by reading the angles back from matrix entries. Pitch comes from asin and so lies
// within 90 degrees of level; a steeper input returns as another triple for the same rotation. For
// example, euler(120, 0, 0) reads back as about (60, 180, 180), so compare rotations, not angles.
Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix entries of R = Ry * Rx * Rz.
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sx = clampf(-m12, -1, 1);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {  // gimbal lock: fold the roll into the yaw
        // With pitch at 90 degrees, yaw and roll turn about the same line and only their
        // difference is left (their sum at -90). Yaw 50 with roll 20 therefore returns yaw 30 and
        // roll 0.
        y = std::atan2(-m20, m00);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

// Hamilton product: the result turns by `o` first and then by this one, so swapping the operands
// generally gives a different rotation.
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix. The shortcut holds for unit quaternions only, and nothing
// here normalizes, so callers must pass one.
Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v)
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l <= 0) return identity();
    return {x / l, y / l, z / l, w / l};
}

Quat slerp(Quat a, Quat b, float t) {
    t = clampf(t, 0, 1);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so negating one end changes no pose but avoids the long arc.
    if (d < 0) {  // the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations (under about 3.6 degrees apart) make sin(theta) close to zero, and
    // the division below would lose precision or give NaN. A straight blend, normalized again, is
    // practically the same over so small an arc.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    // The weights move along the arc at constant speed. For rotations 90 degrees apart theta is 45
    // degrees, and t = 0.5 gives both weights about 0.541.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    // The entries below assume unit length; another length would add scale or skew.
    q = q.normalized();
    Mat4 r;
    r(0, 0) = 1 - 2 * (q.y * q.y + q.z * q.z);
    r(0, 1) = 2 * (q.x * q.y - q.w * q.z);
    r(0, 2) = 2 * (q.x * q.z + q.w * q.y);
    r(1, 0) = 2 * (q.x * q.y + q.w * q.z);
    r(1, 1) = 1 - 2 * (q.x * q.x + q.z * q.z);
    r(1, 2) = 2 * (q.y * q.z - q.w * q.x);
    r(2, 0) = 2 * (q.x * q.z - q.w * q.y);
    r(2, 1) = 2 * (q.y * q.z + q.w * q.x);
    r(2, 2) = 1 - 2 * (q.x * q.x + q.y * q.y);
    return r;
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

// Equals translation * rotation * scaling without the two products: a point is scaled, then
// rotated, then moved. Scaling on the right multiplies whole columns, hence one factor per column.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotation(q);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

// Maps view depth -nearZ to -1 and -farZ to 1 after the divide. With near 1 and far 3 the z row is
// (-2, -3): z = -3 gives 3, over w = 3, which is 1. The two distances must differ and aspect must
// not be zero.
Mat4 Mat4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    Mat4 r;
    r.m.fill(0);
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    r(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    // Puts -z, the distance ahead of the camera, into w, so the later divide shrinks distant
    // things.
    r(3, 2) = -1;
    return r;
}

// Maps the box linearly to -1..1 on each axis and leaves w at 1. With left 0 and right 10, x = 10
// becomes 0.2 * 10 - 1 = 1. Opposite edges must differ.
Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r;
    r(0, 0) = 2 / (right - left);
    r(1, 1) = 2 / (top - bottom);
    r(2, 2) = -2 / (farZ - nearZ);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    // The world is left-handed (x right, y up, z forward) while GL's view space looks down -z,
    // so the view matrix maps the viewing direction to -z and keeps x to the right.
    Vec3 f = (target - eye).normalized();
    // `up` need not be perpendicular to the view, since u is rebuilt from f and s, but it must not
    // be parallel to f, or the cross product vanishes and no right direction remains.
    Vec3 s = cross(up, f).normalized();
    Vec3 u = cross(f, s);
    Mat4 r;
    // The last column moves the eye to the origin; its z term is positive because that row already
    // holds -f.
    r(0, 0) = s.x; r(0, 1) = s.y; r(0, 2) = s.z; r(0, 3) = -dot(s, eye);
    r(1, 0) = u.x; r(1, 1) = u.y; r(1, 2) = u.z; r(1, 3) = -dot(u, eye);
    r(2, 0) = -f.x; r(2, 1) = -f.y; r(2, 2) = -f.z; r(2, 3) = dot(f, eye);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    const Mat4& a = *this;
    float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // Affine matrices leave w at 1 and skip the divide. A w of 0 has no finite point, so the
    // undivided values are returned.
    if (w != 1 && w != 0) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column, as suits directions and offsets. Scale still applies, so a
// unit vector may come back with another length.
Vec3 Mat4::transformVector(Vec3 v) const {
    const Mat4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// Adjugate divided by determinant, so it also handles projections, not just rigid transforms.
// Transposing and inverting can be swapped, so the flat indices work for row or column storage
// alike.
Mat4 Mat4::inverse() const {
    const auto& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses four cofactors already computed, so it must run before they are scaled.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    if (det == 0) return r;  // singular: identity rather than NaNs
    float id = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
    return r;
}

}  // namespace zantiro
