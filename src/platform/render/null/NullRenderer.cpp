/*
 * Tallies a frame's work without a graphics context: beginFrame zeroes current_, the drawing
 * methods add to it, and endFrame copies it to last_, so lastFrameStats keeps the previous frame's
 * figures while a new one is being counted.
 */
#include "platform/render/null/NullRenderer.h"

namespace zantiro {

void NullRenderer::beginFrame(int, int) { current_ = {}; }

void NullRenderer::drawView(const ViewData& view) {
    if (view.clear == ClearMode::Color && view.skyTop.a > 0) ++current_.drawCalls;  // the sky
    for (const MeshBatch& b : view.meshes) {
        // An empty batch costs no draw call, however many are listed.
        if (b.instances.empty()) continue;
        ++current_.drawCalls;
        current_.instances += static_cast<int>(b.instances.size());
    }
    for (const ParticleBatch& p : view.particles) {
        if (p.quads.empty()) continue;
        ++current_.drawCalls;
        current_.particles += static_cast<int>(p.quads.size());
    }
}

void NullRenderer::endScene(const GlowSettings& glow) { current_.drawCalls += scenePassCalls(glow); }

void NullRenderer::drawUi(const UiDrawList& list) {
    batcher_.build(list);
    current_.drawCalls += static_cast<int>(batcher_.batches().size());
    // Six indices make one quad of two triangles, so 24 indices count as 4.
    current_.uiQuads += static_cast<int>(batcher_.indices().size() / 6);
    current_.textureUploads += static_cast<int>(batcher_.uploads().size());
}

void NullRenderer::endFrame() { last_ = current_; }

}  // namespace zantiro
