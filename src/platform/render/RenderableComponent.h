// Base of the components the cameras can see (meshes, particle systems): world bounds for the
// frustum test and the seen-by-any-camera state behind OnBecameVisible / OnBecameInvisible.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Bounds.h"

namespace zantiro {

class RenderableComponent : public Component {
public:
    virtual Bounds worldBounds() const = 0;
    // Seen by at least one camera in the last visibility pass.
    bool isVisible() const { return visible_; }

    void OnEnable() override;
    void OnDisable() override;

    // RenderSystem internals.
    void setVisibleState(bool v) { visible_ = v; }
    unsigned cameraMask = 0;  // bit i: seen by the i-th camera of the last pass

private:
    bool visible_ = false;
};

}  // namespace zantiro
