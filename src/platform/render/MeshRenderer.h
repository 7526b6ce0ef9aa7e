// Draws one primitive mesh (box, sphere, cylinder, plane, torus, capsule) of `size` units with
// the renderer's own material. Renderers with the same mesh share one instanced draw.
#pragma once

#include "platform/engine/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderableComponent.h"

namespace zantiro {

class MeshRenderer : public RenderableComponent {
public:
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1, 1, 1};

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setMaterial(const Material& m) { material_ = m; }

    Mat4 modelMatrix() const;  // object transform times the size
    Bounds worldBounds() const override;

private:
    Material material_;
};

}  // namespace zantiro
