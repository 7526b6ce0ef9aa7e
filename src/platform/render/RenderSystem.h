// Drives the cameras each frame (an EngineSystem, registered by the app or a test).
//
// visibility(): every enabled camera's frustum against every enabled renderer's world bounds
// (honouring the camera's layers); when a renderer's seen-by-any-camera state flips, its
// object's components get OnBecameVisible / OnBecameInvisible. This needs no GL, so headless
// runs (null renderer, or no renderer at all) see the same events as a window.
// render(): per camera in depth order, the seen renderers grouped into one instanced batch per
// mesh and blending, particles into one batch per blending; then glow, the overlays (the
// interface), a requested screenshot, and present.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Ref.h"
#include "platform/render/Renderer.h"

namespace zantiro {

class Camera;
class Engine;
class RenderOverlay;
class RenderableComponent;

class RenderSystem : public EngineSystem {
public:
    // `renderer` may be null: visibility only. Neither is owned.
    RenderSystem(Engine& engine, Renderer* renderer);

    void visibility() override;
    void render() override;

    void addOverlay(RenderOverlay* overlay);
    void removeOverlay(RenderOverlay* overlay);
    // Called after each frame is finished (the window's buffer swap).
    void setPresent(std::function<void()> present) { present_ = std::move(present); }

    // Writes the next rendered frame to a PNG before it is presented.
    void requestScreenshot(std::filesystem::path file);
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    // Result of the last screenshot: empty when it was written.
    const std::string& lastScreenshotError() const { return screenshotError_; }
    int screenshotsWritten() const { return screenshotsWritten_; }

    Renderer* renderer() const { return renderer_; }
    RenderStats lastStats() const { return renderer_ ? renderer_->lastFrameStats() : RenderStats{}; }
    int visibleRenderers() const { return visibleCount_; }

private:
    struct CameraView {
        Ref<Camera> camera;
        Mat4 view, projection;
    };
    void buildBatches(int cameraIndex, const CameraView& cv);
    SceneLighting lighting() const;

    Engine& engine_;
    Renderer* renderer_;
    std::vector<RenderOverlay*> overlays_;
    std::function<void()> present_;
    std::vector<CameraView> cameras_;
    std::vector<Ref<RenderableComponent>> seen_;  // renderers seen by some camera this frame
    std::vector<MeshBatch> meshBatches_;          // one per (mesh, transparent)
    std::vector<ParticleBatch> particleBatches_;  // additive, blended
    std::filesystem::path screenshotPath_;
    std::string screenshotError_;
    int screenshotsWritten_ = 0;
    int visibleCount_ = 0;
};

}  // namespace zantiro
