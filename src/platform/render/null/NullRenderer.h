// The renderer of headless runs: draws nothing, but batches the interface and counts the draw
// calls the GL backend would make for the same frame, so benchmarks and tests see real figures.
#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/UiBatcher.h"

namespace zantiro {

class NullRenderer : public Renderer {
public:
    const char* backendName() const override { return "null"; }
    void beginFrame(int widthPx, int heightPx) override;
    void drawView(const ViewData& view) override;
    void endScene(const GlowSettings& glow) override;
    void drawUi(const UiDrawList& list) override;
    void endFrame() override;
    RenderStats lastFrameStats() const override { return last_; }
    bool readPixels(Bitmap&) override { return false; }

    // Draw calls of the glow and composite passes: downsample, two rounds of a two-pass blur,
    // composite (as the GL backend does them).
    static int scenePassCalls(const GlowSettings& glow) { return glow.intensity > 0 ? 6 : 1; }

private:
    RenderStats current_, last_;
    UiBatcher batcher_;
};

}  // namespace zantiro
