/*
 * Scales the shared unit mesh by size inside the object transform; world bounds use the same
 * matrix.
 */
#include "platform/render/MeshRenderer.h"

namespace zantiro {

Mat4 MeshRenderer::modelMatrix() const { return transform().localToWorld() * Mat4::scaling(size); }

Bounds MeshRenderer::worldBounds() const {
    const MeshData& md = MeshData::get(mesh);
    return Bounds::transformed(modelMatrix(), md.boundsMin, md.boundsMax);
}

}  // namespace zantiro
