#include "platform/render/RenderableComponent.h"

#include "platform/render/RenderRegistry.h"

namespace zantiro {

void RenderableComponent::OnEnable() { RenderRegistry::add(this); }

void RenderableComponent::OnDisable() {
    // A renderer that is switched off is seen by nobody; it reports nothing while inactive.
    RenderRegistry::remove(this);
    visible_ = false;
    cameraMask = 0;
}

}  // namespace zantiro
