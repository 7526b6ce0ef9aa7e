// A sphere collider: `radius` in local units around `center`; the largest axis scale scales it.
#pragma once

#include "platform/physics/Collider.h"

namespace zantiro {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Shape worldShape() const override;
};

}  // namespace zantiro
