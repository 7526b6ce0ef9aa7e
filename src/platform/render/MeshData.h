// Vertex data of the primitive meshes. Every primitive fits the unit cube around the origin, so
// a renderer's `size` is its scale: a box of size [50, 1, 25] is 50 x 1 x 25 units.
// Normals point outward; triangles wind counter-clockwise seen from outside (right-handed).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace zantiro {

enum class MeshKind : uint8_t { Box = 0, Sphere, Cylinder, Plane, Torus, Capsule };
constexpr int kMeshKindCount = 6;

struct MeshData {
    std::vector<float> vertices;  // x y z nx ny nz
    std::vector<uint32_t> indices;
    Vec3 boundsMin, boundsMax;

    static const MeshData& get(MeshKind kind);  // built once
    // "box", "sphere", ... ; false for an unknown name.
    static bool parseKind(const char* name, MeshKind& out);
    static const char* kindName(MeshKind kind);
};

}  // namespace zantiro
