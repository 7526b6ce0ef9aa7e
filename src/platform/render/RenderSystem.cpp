/*
 * Turns the scene's cameras, lights and renderers into draw calls on a Renderer, in two steps.
 * visibility() fixes the camera order, gives each registered renderer a bit mask of the cameras
 * that see it and sends the visibility callbacks. render() then walks the same camera list, so a
 * camera's index there is also its bit in the mask. The steps share cameras_ and seen_, so
 * visibility() has to run first; otherwise render() works from the previous pass. Components are
 * held through Ref and looked up again before use, because callbacks may destroy them in between.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PngIo.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldBend.h"

namespace zantiro {

namespace {
constexpr int kMaxCameras = 32;  // one bit each in RenderableComponent::cameraMask

void notifyVisibility(RenderableComponent& r, bool visible) {
    // Callbacks may add or destroy components: walk a weak snapshot.
    std::vector<Ref<Component>> targets;
    for (auto& c : r.gameObject().components()) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Component* c = t.get();
        // An earlier callback in this loop may have destroyed, removed or disabled this target, so
        // its state is checked right before the call and not when the snapshot is taken.
        if (!c || c->removed || !c->isActiveAndEnabled()) continue;
        if (visible) c->OnBecameVisible();
        else c->OnBecameInvisible();
    }
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, Renderer* renderer) : engine_(engine), renderer_(renderer) {
    // Slot = mesh kind * 2 + (1 if transparent), the same formula buildBatches() uses to pick a
    // batch. Slot 5, for example, is kind 5 / 2 = 2 with 5 % 2 == 1, so transparent.
    meshBatches_.resize(kMeshKindCount * 2);
    for (int i = 0; i < kMeshKindCount * 2; ++i) {
        meshBatches_[i].mesh = static_cast<MeshKind>(i / 2);
        meshBatches_[i].transparent = i % 2 == 1;
    }
    // Slot 0 is additive and slot 1 blended; buildBatches() relies on these positions.
    particleBatches_.resize(2);
    particleBatches_[0].additive = true;
    particleBatches_[1].additive = false;
}

void RenderSystem::addOverlay(RenderOverlay* overlay) {
    // Null and repeated overlays are ignored. The order of adding is the order of drawing, so a
    // later overlay lands on top.
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}

// Overlays are kept as raw pointers, so one has to be removed before it is destroyed. Removing an
// unknown one does nothing.
void RenderSystem::removeOverlay(RenderOverlay* overlay) { std::erase(overlays_, overlay); }

void RenderSystem::requestScreenshot(std::filesystem::path file) { screenshotPath_ = std::move(file); }

void RenderSystem::visibility() {
    cameras_.clear();
    std::vector<Camera*> cams;
    for (Camera* c : RenderRegistry::cameras(engine_))
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Stable, so cameras of equal depth keep their registry order and do not swap places from
    // frame to frame.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // The mask has one bit per camera; a shift by 32 or more would be undefined. The cameras
    // dropped are those with the highest depth.
    if (cams.size() > kMaxCameras) cams.resize(kMaxCameras);
    std::vector<Frustum> frusta;
    for (Camera* c : cams) {
        CameraView cv{Ref<Camera>(c), c->viewMatrix(), c->projectionMatrix()};
        frusta.emplace_back(cv.projection * cv.view);
        cameras_.push_back(cv);
    }

    seen_.clear();
    // Flips are only collected in the loop below and reported after it: a callback may enable or
    // destroy renderers, which would change the registry while it is being walked.
    std::vector<std::pair<Ref<RenderableComponent>, bool>> changes;
    for (RenderableComponent* r : RenderRegistry::renderables(engine_)) {
        unsigned mask = 0;
        if (r->isActiveAndEnabled()) {
            int layer = r->gameObject().layer();
            Bounds b = r->worldBounds();
            for (size_t i = 0; i < cams.size(); ++i)
                if (cams[i]->drawsLayer(layer) && frusta[i].intersects(b)) mask |= 1u << i;
        }
        // A renderer seen by cameras 0 and 2 gets 1 | 4 = 5. A disabled one that is still listed
        // gets 0 and so counts as unseen.
        r->cameraMask = mask;
        bool seen = mask != 0;
        if (seen) seen_.emplace_back(r);
        if (seen != r->isVisible()) {
            r->setVisibleState(seen);
            changes.emplace_back(Ref<RenderableComponent>(r), seen);
        }
    }
    visibleCount_ = static_cast<int>(seen_.size());
    // The Ref is resolved here because a callback for an earlier entry may have destroyed this
    // renderer.
    for (auto& [ref, visible] : changes)
        if (RenderableComponent* r = ref.get()) notifyVisibility(*r, visible);
}

SceneLighting RenderSystem::lighting() const {
    SceneLighting L;
    // The first active light in registry order wins; with none, the defaults of SceneLighting
    // stay.
    for (Light* l : RenderRegistry::lights(engine_)) {
        if (!l->isActiveAndEnabled()) continue;
        L.lightDirection = l->direction();
        L.lightColor = l->color;
        L.lightIntensity = l->intensity;
        break;
    }
    if (RenderSettings* s = RenderRegistry::settings(engine_); s && s->isActiveAndEnabled()) {
        L.fogMode = s->fogMode;
        L.fogColor = s->fogColor;
        L.fogStart = s->fogStart;
        L.fogEnd = s->fogEnd;
        L.fogDensity = s->fogDensity;
        L.skyAmbient = s->ambientSkyColor;
        L.groundAmbient = s->ambientGroundColor;
    }
    return L;
}

void RenderSystem::buildBatches(int cameraIndex, const CameraView& cv) {
    for (MeshBatch& b : meshBatches_) b.instances.clear();
    for (ParticleBatch& p : particleBatches_) p.quads.clear();
    const unsigned bit = 1u << cameraIndex;
    for (auto& ref : seen_) {
        RenderableComponent* r = ref.get();
        // Checked again since the visibility callbacks ran after seen_ was filled and may have
        // disabled or destroyed a renderer.
        if (!r || !(r->cameraMask & bit) || !r->isActiveAndEnabled()) continue;
        if (auto* m = dynamic_cast<MeshRenderer*>(r)) {
            const Material& mat = m->material();
            Color c = mat.color();
            // An alpha a hair below 1 from rounding still counts as opaque, which keeps the mesh
            // in the pass that writes depth.
            bool transparent = c.a < 0.999f;
            meshBatches_[static_cast<int>(m->mesh) * 2 + (transparent ? 1 : 0)].instances.push_back(
                {m->modelMatrix(), c, mat.emission()});
        } else if (auto* p = dynamic_cast<ParticleSystem*>(r)) {
            p->collect(particleBatches_[p->additive ? 0 : 1].quads);
        }
    }
    // Blended meshes back to front along the view.
    const Mat4& view = cv.view;
    // Only blended batches need an order, as they do not hide each other by depth. The sort is
    // within one mesh kind; batches of different kinds are not merged.
    for (MeshBatch& b : meshBatches_) {
        if (!b.transparent || b.instances.size() < 2) continue;
        std::sort(b.instances.begin(), b.instances.end(), [&](const MeshInstance& x, const MeshInstance& y) {
            // Column 3 of the model matrix is the instance's position. In eye space -z is ahead,
            // so an instance at z = -20 sorts before one at z = -5.
            float zx = view.transformPoint({x.model(0, 3), x.model(1, 3), x.model(2, 3)}).z;
            float zy = view.transformPoint({y.model(0, 3), y.model(1, 3), y.model(2, 3)}).z;
            return zx < zy;  // more negative is further away
        });
    }
}

void RenderSystem::render() {
    if (!renderer_) {
        // The request is dropped with an error, so screenshotPending() does not stay true for ever
        // in a run without a renderer.
        if (!screenshotPath_.empty()) screenshotError_ = "no renderer: nothing to capture";
        screenshotPath_.clear();
        return;
    }
    const int w = engine_.screenWidth, h = engine_.screenHeight;
    renderer_->beginFrame(w, h);
    SceneLighting baseLighting = lighting();
    GlowSettings glow;
    if (RenderSettings* s = RenderRegistry::settings(engine_); s && s->isActiveAndEnabled())
        glow = {s->glowIntensity, s->glowRadius};

    for (size_t i = 0; i < cameras_.size(); ++i) {
        Camera* cam = cameras_[i].camera.get();
        if (!cam || !cam->isActiveAndEnabled()) continue;
        // The index must be the one from visibility(), even when cameras before it were skipped,
        // because it selects the mask bit.
        buildBatches(static_cast<int>(i), cameras_[i]);
        ViewData v;
        v.view = cameras_[i].view;
        v.projection = cameras_[i].projection;
        v.eye = cam->transform().position();
        v.viewportX = cam->rectX;
        v.viewportY = cam->rectY;
        v.viewportW = cam->rectW;
        v.viewportH = cam->rectH;
        v.clear = cam->clearFlags;
        v.clearColor = cam->backgroundColor;
        v.skyTop = cam->skyTopColor;
        v.skyHorizon = cam->skyHorizonColor;
        if (v.skyTop.a > 0) {  // where a point far ahead at the camera's height meets the view
            Vec3 ahead = cam->transform().forward();
            ahead.y = 0;
            // Looking straight up or down leaves no horizontal direction to normalize; horizonY
            // then keeps its default of 0.5.
            if (ahead.length() > 1e-4f)
                v.horizonY = cam->WorldToViewportPoint(v.eye + ahead.normalized() * (cam->farClipPlane * 0.9f)).y;
        }
        v.lighting = baseLighting;
        // Changes only this view's copy, so the other cameras keep the scene's fog.
        if (!cam->fog) v.lighting.fogMode = FogMode::Off;
        if (const WorldBend* bend = cam->gameObject().GetComponent<WorldBend>(); bend && bend->isActiveAndEnabled())
            v.bend = bend->profile;
        // These are spans over the member vectors, which the next camera refills; drawView() has
        // to use them up before it returns.
        v.meshes = meshBatches_;
        v.particles = particleBatches_;
        renderer_->drawView(v);
    }
    renderer_->endScene(glow);
    for (RenderOverlay* o : overlays_) o->drawOverlay(*renderer_, w, h);

    // Taken after the overlays so the interface is in the picture, and before endFrame() as
    // readPixels() requires.
    if (!screenshotPath_.empty()) {
        Bitmap shot;
        screenshotError_.clear();
        if (!renderer_->readPixels(shot)) {
            screenshotError_ = std::string("the ") + renderer_->backendName() + " renderer keeps no pixels";
        } else if (PngIo::save(screenshotPath_, shot, &screenshotError_)) {
            ++screenshotsWritten_;
        }
        // Cleared after success and failure alike, so one request makes one attempt.
        screenshotPath_.clear();
    }
    renderer_->endFrame();
    if (present_) present_();
}

}  // namespace zantiro
