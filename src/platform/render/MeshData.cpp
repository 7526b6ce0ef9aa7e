/*
 * Builds the six primitive meshes in code and hands out shared const copies by kind. Each make
 * function fills a Builder, which appends vertices and triangle indices; the round shapes describe
 * a profile curve that lathe sweeps around y. MeshData::get builds all six on its first call,
 * while parseKind and kindName translate between kinds and names. The mesh array, the name table
 * and MeshKind must keep the same order, since the enum value indexes both.
 */
#include "platform/render/MeshData.h"

#include <array>
#include <cmath>
#include <cstring>

namespace zantiro {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData m;
    // Returns the new vertex's index: after the third call the array holds 18 floats, so 18 / 6 -
    // 1 = 2.
    uint32_t vertex(Vec3 p, Vec3 n) {
        float v[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
        m.vertices.insert(m.vertices.end(), v, v + 6);
        return static_cast<uint32_t>(m.vertices.size() / 6 - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    // Quad a b c d counter-clockwise seen from the side its normal points to.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A surface of revolution around y: ring r(t), height y(t) and the 2-D normal (nr, ny) per
    // row t = 0..rows, from the bottom up.
    template <class F>
    void lathe(int rows, int segments, F profile) {
        // Indices count from here, so a part can follow others already in the mesh.
        uint32_t first = static_cast<uint32_t>(m.vertices.size() / 6);
        for (int i = 0; i <= rows; ++i) {
            float r, y, nr, ny;
            profile(i, r, y, nr, ny);
            // Runs to segments inclusive: the last column repeats the first one's position at a
            // full turn, so the index sums below need no wrap-around.
            for (int s = 0; s <= segments; ++s) {
                float a = 2 * kPi * s / segments;
                float c = std::cos(a), sn = std::sin(a);
                vertex({r * c, y, r * sn}, Vec3{nr * c, ny, nr * sn}.normalized());
            }
        }
        uint32_t stride = segments + 1;
        for (int i = 0; i < rows; ++i)
            for (int s = 0; s < segments; ++s) {
                // With 24 segments and first = 0, row 1, column 0 gives a = 25, b = 26, c = 51 and
                // d = 50.
                uint32_t a = first + i * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
                quad(a, d, c, b);  // outward while the profile's rows turn towards its normal
            }
    }
    // Adds its own rim vertices, so the flat normal stays apart from the side's normals and the
    // edge looks sharp.
    void disc(float y, float r, int segments, bool up) {
        uint32_t center = vertex({0, y, 0}, {0, up ? 1.f : -1.f, 0});
        uint32_t first = static_cast<uint32_t>(m.vertices.size() / 6);
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            vertex({r * std::cos(a), y, r * std::sin(a)}, {0, up ? 1.f : -1.f, 0});
        }
        for (int s = 0; s < segments; ++s) {
            // Angles grow from +x towards +z, which is clockwise seen from above, so the upward
            // disc takes its rim points in reverse.
            if (up) tri(center, first + s + 1, first + s);
            else tri(center, first + s, first + s + 1);
        }
    }
};

MeshData makeBox() {
    Builder b;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Four vertices per face, 24 in all, because faces that meet at a corner need different
    // normals there.
    for (Vec3 n : normals) {
        // Two axes spanning the face, chosen so u x v = n.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        // For n = +x this gives u = +y and v = +z. The top and bottom start from z because y would
        // be parallel to n and the cross product zero.
        Vec3 v = cross(n, u);
        u = cross(v, n);
        Vec3 c = n * 0.5f;
        uint32_t a = b.vertex(c - u * 0.5f - v * 0.5f, n);
        uint32_t bb = b.vertex(c + u * 0.5f - v * 0.5f, n);
        uint32_t cc = b.vertex(c + u * 0.5f + v * 0.5f, n);
        uint32_t d = b.vertex(c - u * 0.5f + v * 0.5f, n);
        b.quad(a, bb, cc, d);
    }
    b.m.boundsMin = {-0.5f, -0.5f, -0.5f};
    b.m.boundsMax = {0.5f, 0.5f, 0.5f};
    return b.m;
}

MeshData makeSphere() {
    Builder b;
    const int rows = 16;
    b.lathe(rows, 24, [&](int i, float& r, float& y, float& nr, float& ny) {
        // Pole to pole: row 0 has r = 0 and y = -0.5, row 8 is the equator with r = 0.5.
        float phi = -kPi / 2 + kPi * i / rows;
        r = 0.5f * std::cos(phi);
        y = 0.5f * std::sin(phi);
        nr = std::cos(phi);
        ny = std::sin(phi);
    });
    b.m.boundsMin = {-0.5f, -0.5f, -0.5f};
    b.m.boundsMax = {0.5f, 0.5f, 0.5f};
    return b.m;
}

MeshData makeCylinder() {
    Builder b;
    b.lathe(1, 24, [](int i, float& r, float& y, float& nr, float& ny) {
        r = 0.5f;
        y = i == 0 ? -0.5f : 0.5f;
        nr = 1;
        ny = 0;
    });
    b.disc(0.5f, 0.5f, 24, true);
    b.disc(-0.5f, 0.5f, 24, false);
    b.m.boundsMin = {-0.5f, -0.5f, -0.5f};
    b.m.boundsMax = {0.5f, 0.5f, 0.5f};
    return b.m;
}

MeshData makePlane() {
    Builder b;
    uint32_t a = b.vertex({-0.5f, 0, -0.5f}, {0, 1, 0});
    uint32_t c1 = b.vertex({-0.5f, 0, 0.5f}, {0, 1, 0});
    uint32_t c2 = b.vertex({0.5f, 0, 0.5f}, {0, 1, 0});
    uint32_t c3 = b.vertex({0.5f, 0, -0.5f}, {0, 1, 0});
    b.quad(a, c1, c2, c3);
    b.m.boundsMin = {-0.5f, 0, -0.5f};
    b.m.boundsMax = {0.5f, 0, 0.5f};
    return b.m;
}

MeshData makeTorus() {
    Builder b;
    // The outer edge is 0.35 + 0.15 = 0.5, filling the unit width, and the hole has radius 0.2.
    const float major = 0.35f, minor = 0.15f;
    const int rows = 16;
    b.lathe(rows, 32, [&](int i, float& r, float& y, float& nr, float& ny) {
        float t = 2 * kPi * i / rows;
        r = major + minor * std::cos(t);
        y = minor * std::sin(t);
        nr = std::cos(t);
        ny = std::sin(t);
    });
    b.m.boundsMin = {-0.5f, -minor, -0.5f};
    b.m.boundsMax = {0.5f, minor, 0.5f};
    return b.m;
}

MeshData makeCapsule() {
    // Fits the unit cube like the others: caps a quarter of the height tall and half the width
    // wide, so size [1, 2, 1] is the usual pill with round caps of radius 0.5.
    Builder b;
    const float r = 0.25f, half = 0.25f;
    const int cap = 8;
    // Rows 0 to 8 are the lower cap and 9 to 17 the upper. Rows 8 and 9 both have phi = 0, at y =
    // -0.25 and 0.25, so the quads between them form the straight side.
    const int rows = cap * 2 + 1;
    b.lathe(rows, 24, [&](int i, float& rr, float& y, float& nr, float& ny) {
        float phi;
        float off;
        if (i <= cap) {
            phi = -kPi / 2 + (kPi / 2) * i / cap;
            off = -half;
        } else {
            phi = (kPi / 2) * (i - cap - 1) / cap;
            off = half;
        }
        rr = 2 * r * std::cos(phi);
        y = off + r * std::sin(phi);
        nr = std::cos(phi);  // normal of the stretched cap (an ellipse twice as wide as tall)
        ny = 2 * std::sin(phi);
    });
    b.m.boundsMin = {-0.5f, -0.5f, -0.5f};
    b.m.boundsMax = {0.5f, 0.5f, 0.5f};
    return b.m;
}

}  // namespace

const MeshData& MeshData::get(MeshKind kind) {
    // A function-local static is built once even when first calls race, and the returned
    // references last until the program exits.
    static const std::array<MeshData, kMeshKindCount> meshes = {makeBox(), makeSphere(), makeCylinder(),
                                                                makePlane(), makeTorus(), makeCapsule()};
    return meshes[static_cast<size_t>(kind)];
}

namespace {
const char* const kNames[kMeshKindCount] = {"box", "sphere", "cylinder", "plane", "torus", "capsule"};
}

// Matching is exact and case-sensitive; out keeps its value when no name fits.
bool MeshData::parseKind(const char* name, MeshKind& out) {
    for (int i = 0; i < kMeshKindCount; ++i)
        if (std::strcmp(name, kNames[i]) == 0) {
            out = static_cast<MeshKind>(i);
            return true;
        }
    return false;
}

const char* MeshData::kindName(MeshKind kind) { return kNames[static_cast<int>(kind)]; }

}  // namespace zantiro
