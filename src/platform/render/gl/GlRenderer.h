// The OpenGL renderer (desktop GL 3.3 core, or GLES 3.0 with the same shaders).
//
// The 3-D views draw into an off-screen target with two colour outputs: the lit image and the
// glow (emission and additive particles). endScene() blurs the glow at quarter size and adds it
// to the image on the window's framebuffer; the interface is drawn over that unblurred.
// Needs a current GL context on the calling thread for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/Renderer.h"
#include "platform/render/UiBatcher.h"
#include "platform/render/gl/GlProgram.h"

namespace zantiro {

class GlRenderer : public Renderer {
public:
    // Null (with the reason in `error`) when the shaders do not build on this context.
    static std::unique_ptr<GlRenderer> create(bool gles, std::string* error);
    ~GlRenderer() override;

    const char* backendName() const override { return gles_ ? "gles3" : "gl33"; }
    void beginFrame(int widthPx, int heightPx) override;
    void drawView(const ViewData& view) override;
    void endScene(const GlowSettings& glow) override;
    void drawUi(const UiDrawList& list) override;
    void endFrame() override;
    RenderStats lastFrameStats() const override { return last_; }
    bool readPixels(Bitmap& out) override;

private:
    explicit GlRenderer(bool gles) : gles_(gles) {}
    bool init(std::string& error);
    void resizeTargets(int w, int h);
    void destroyTargets();
    void drawFullscreen();
    GLuint textureFor(const Bitmap& bmp);
    void evictTextures();

    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    // Images too big for the atlas; dropped after going undrawn for a while.
    struct OwnTexture {
        GLuint id = 0;
        long long lastFrame = 0;
    };
    static constexpr long long kTextureIdleFrames = 120;
    static constexpr int kBlurRounds = 2;  // NullRenderer::scenePassCalls counts the same

    bool gles_;
    int width_ = 0, height_ = 0;
    bool sceneFinished_ = false;
    long long frame_ = 0;

    GlProgram meshProgram_, particleProgram_, downsampleProgram_, blurProgram_, compositeProgram_, uiProgram_;
    GlProgram skyProgram_;
    GLint skyTop_ = -1, skyHorizon_ = -1, skyBottom_ = -1, skyHorizonY_ = -1;
    struct {
        GLint viewProj, lightDir, lightColor, sky, ground, eye, fog, fogColor, bend, bendZ;
    } meshU_{};
    struct {
        GLint view, viewProj, eye, glow, fog, fogColor, bend, bendZ;
    } particleU_{};
    GLint downTexel_ = -1, blurStep_ = -1, compIntensity_ = -1, uiScreen_ = -1;

    std::array<MeshBuffers, kMeshKindCount> meshes_{};
    GLuint instanceVbo_ = 0;
    GLuint particleVao_ = 0, particleCornerVbo_ = 0, particleVbo_ = 0;
    GLuint emptyVao_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint atlas_ = 0;

    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneGlow_ = 0, sceneDepth_ = 0;
    GLuint bloomFbo_[2] = {0, 0}, bloomTex_[2] = {0, 0};
    int bloomW_ = 0, bloomH_ = 0;

    UiBatcher batcher_;
    std::unordered_map<uint64_t, OwnTexture> ownTextures_;
    RenderStats current_, last_;
};

}  // namespace zantiro
