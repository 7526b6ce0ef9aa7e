// Visibility on the null renderer: the same OnBecameVisible / OnBecameInvisible a window gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/null/NullRenderer.h"

namespace zantiro {
namespace {

// Keeps the callbacks in the order they came, so a test can catch a repeated event as well as a
// missing one. It has to sit on the same object as the renderer it watches.
struct VisibilityProbe : Component {
    std::vector<std::string> events;
    void OnBecameVisible() override { events.push_back("visible"); }
    void OnBecameInvisible() override { events.push_back("invisible"); }
};

class VisibilityTest : public ::testing::Test {
protected:
    VisibilityTest() : engine_(registry_, std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets"), system_(engine_, &null_) {
        engine_.addSystem(&system_);
        SceneObject* cam = engine_.CreateObject("Camera");
        camera_ = cam->AddComponent<Camera>();
        camera_->setCullingMask({"Default"});
    }
    // Members are destroyed in reverse order, system_ before engine_, so the engine must drop its
    // pointer to the system first.
    ~VisibilityTest() override { engine_.removeSystem(&system_); }

    // Returns the object, for moving it or changing its layer, and the probe that logs its events.
    // No event can arrive before the next frame(), so a test may finish the set-up after this
    // call.
    std::pair<SceneObject*, VisibilityProbe*> box(Vec3 pos) {
        SceneObject* o = engine_.CreateObject("Box");
        o->transform().setPosition(pos);
        o->AddComponent<MeshRenderer>();
        return {o, o->AddComponent<VisibilityProbe>()};
    }
    void frame() { engine_.Frame(1.0f / 60); }

    // The order of these members matters: engine_ is built from registry_, and system_ from
    // engine_ and null_, so each must be declared after what it uses.
    ComponentRegistry registry_;
    Engine engine_;
    NullRenderer null_;
    RenderSystem system_;
    Camera* camera_ = nullptr;
};

TEST_F(VisibilityTest, MovingBehindTheCameraAndBack) {
    auto [obj, probe] = box({0, 0, 10});
    frame();
    EXPECT_EQ(probe->events, std::vector<std::string>{"visible"});
    frame();
    EXPECT_EQ(probe->events.size(), 1u) << "no repeat while the state holds";

    obj->transform().setPosition({0, 0, -10});  // behind the camera, which looks along +z
    frame();
    EXPECT_EQ(probe->events, (std::vector<std::string>{"visible", "invisible"}));

    obj->transform().setPosition({0, 0, 10});
    frame();
    EXPECT_EQ(probe->events, (std::vector<std::string>{"visible", "invisible", "visible"}));
}

TEST_F(VisibilityTest, OutsideTheSidesAndBeyondTheFarPlane) {
    camera_->farClipPlane = 100;
    // At z = 50 the view reaches 50 * tan 30 = 28.9 units up and down and 51.3 to each side, so
    // 200 is well outside either way. The box at 102 has its near face at 101.5, past the far
    // plane at 100.
    struct Case {
        Vec3 pos;
        bool seen;
    } cases[] = {{{0, 0, 50}, true}, {{0, 0, 102}, false}, {{200, 0, 50}, false}, {{0, -200, 50}, false},
                 {{30, 0, 50}, true}};  // 60 degree view, 16:9: x = 30 at z = 50 is inside
    std::vector<VisibilityProbe*> probes;
    for (const Case& c : cases) probes.push_back(box(c.pos).second);
    frame();
    // A box that starts out of view must not be told it became invisible either, as that event too
    // would bring its count to 1.
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(probes[i]->events.size() == 1, cases[i].seen) << "case " << i;
}

TEST_F(VisibilityTest, OnlyCamerasThatDrawTheLayerCount) {
    auto [obj, probe] = box({0, 0, 10});
    // The layer is set before the first frame; otherwise the main camera would see the box once
    // and log an event.
    obj->setLayer(engine_.layerFromName("CharacterSelectionUI"));
    frame();
    EXPECT_TRUE(probe->events.empty()) << "the main camera does not draw that layer";

    SceneObject* uiCam = engine_.CreateObject("UICamera");
    uiCam->AddComponent<Camera>()->setCullingMask({"CharacterSelectionUI"});
    frame();
    EXPECT_EQ(probe->events, std::vector<std::string>{"visible"});
}

TEST_F(VisibilityTest, DisabledRendererIsUnseenAndSeenAgainWhenEnabled) {
    auto [obj, probe] = box({0, 0, 10});
    frame();
    auto* mr = obj->GetComponent<MeshRenderer>();
    // Only the renderer is switched off. The object and its probe stay active, so the probe can
    // log the box coming back.
    mr->setEnabled(false);
    frame();
    EXPECT_FALSE(mr->isVisible());
    mr->setEnabled(true);
    frame();
    EXPECT_TRUE(mr->isVisible());
    EXPECT_EQ(probe->events.back(), "visible");
}

TEST_F(VisibilityTest, HandlerMayDestroyObjectsDuringTheEvent) {
    // Destroys its own object from inside the callback, while the system is still telling the
    // other boxes of the same frame that they left the view.
    struct SelfDestruct : Component {
        void OnBecameInvisible() override { engine().Destroy(&gameObject()); }
    };
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 5; ++i) {
        auto [o, p] = box({float(i), 0, 10});
        o->AddComponent<SelfDestruct>();
        objs.push_back(o);
    }
    frame();
    // All five leave the view in the same frame. After that frame the pointers in objs may dangle,
    // so the checks go through the system and the engine instead.
    for (SceneObject* o : objs) o->transform().setPosition({0, 0, -50});
    frame();
    frame();
    EXPECT_EQ(system_.visibleRenderers(), 0);
    EXPECT_EQ(engine_.Find("Box"), nullptr);
}

TEST_F(VisibilityTest, ParticleSystemBoundsFollowItsParticles) {
    SceneObject* o = engine_.CreateObject("Sparks");
    o->transform().setPosition({0, 0, -5});  // behind the camera, shooting forward into view
    auto* ps = o->AddComponent<ParticleSystem>();
    // With no steady emission the ten particles of the burst are the only ones, and their lifetime
    // of 5 seconds outlasts the test.
    ps->emissionRate = 0;
    ps->speed = 20;
    ps->lifetime = 5;
    ps->angle = 0;
    ps->burstCount = 10;
    auto* probe = o->AddComponent<VisibilityProbe>();
    ps->Play();
    frame();
    EXPECT_TRUE(probe->events.empty());
    // At 20 units a second the first frame moves the particles by 0.33, still behind the camera.
    // After 31 frames they have gone about 10.3 units, from z = -5 to about 5.3. The object itself
    // never moves, so the event must come from the particles' bounds.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(probe->events, std::vector<std::string>{"visible"});
}

TEST_F(VisibilityTest, AScreenshotWithoutPixelsReportsWhy) {
    system_.requestScreenshot(std::filesystem::temp_directory_path() / "never-written.png");
    frame();
    // A request that cannot be met is still settled by the frame: it is no longer pending and
    // leaves an error, rather than being tried again on later frames.
    EXPECT_FALSE(system_.screenshotPending());
    EXPECT_NE(system_.lastScreenshotError(), "") << "the null renderer has no image to save";
    EXPECT_EQ(system_.screenshotsWritten(), 0);
    // This system has no renderer at all and is not added to the engine, so render() is called
    // directly instead of through a frame.
    RenderSystem none(engine_, nullptr);
    none.requestScreenshot(std::filesystem::temp_directory_path() / "never-written.png");
    none.render();
    EXPECT_NE(none.lastScreenshotError(), "");
}

TEST_F(VisibilityTest, BatchesByMeshAndBlending) {
    for (int i = 0; i < 20; ++i) box({float(i % 5), 0, 10.0f + i});
    for (int i = 0; i < 7; ++i) {
        SceneObject* o = engine_.CreateObject("Ball");
        o->transform().setPosition({0, 2, 20.0f + i});
        auto* m = o->AddComponent<MeshRenderer>();
        m->mesh = MeshKind::Sphere;
        // The first three balls are half transparent and the other four opaque. Blended and opaque
        // instances cannot share a batch, so the spheres take two draw calls and the boxes one.
        if (i < 3) m->material().SetColor("_Color", {1, 1, 1, 0.5f});
    }
    frame();
    RenderStats s = system_.lastStats();
    // boxes, opaque spheres, blended spheres, then the glow and composite passes.
    EXPECT_EQ(s.drawCalls, 3 + NullRenderer::scenePassCalls(GlowSettings{}));
    // 20 boxes, 4 opaque and 3 blended spheres: all of them are in view, so none is culled from
    // the count.
    EXPECT_EQ(s.instances, 27);
}

}  // namespace
}  // namespace zantiro
