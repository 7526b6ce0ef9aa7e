// Something drawn over the 3-D image each frame (the interface). The RenderSystem calls its
// overlays after the glow pass, in the order they were added.
#pragma once

namespace zantiro {

class Renderer;

class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    virtual void drawOverlay(Renderer& renderer, int widthPx, int heightPx) = 0;
};

}  // namespace zantiro
