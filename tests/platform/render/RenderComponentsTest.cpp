// Scene data of the render components and the particle simulation.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSettings.h"

namespace zantiro {
namespace {

class RenderComponentsTest : public ::testing::Test {
protected:
    // The render types are registered before the engine is built on the registry, so scene data
    // can name them as soon as a test loads some.
    RenderComponentsTest() {
        registerRenderComponents(registry_);
        engine_ = std::make_unique<Engine>(registry_, std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets");
    }
    // Wraps one component in a scene with a single object called "Thing". The JSON library reads a
    // brace list of pairs that start with a string as an object and other lists as arrays, so the
    // extra braces around the object are what make "objects" an array.
    nlohmann::json scene(nlohmann::json component) {
        return {{"scene", "Test"}, {"objects", {{{"name", "Thing"}, {"components", {component}}}}}};
    }
    ComponentRegistry registry_;
    // Declared after the registry it was built on, so it is destroyed first.
    std::unique_ptr<Engine> engine_;
};

TEST_F(RenderComponentsTest, SceneDataSetsMeshSizeAndMaterial) {
    engine_->loadSceneFromJson(scene({{"type", "MeshRenderer"},
                                      {"mesh", "capsule"},
                                      {"size", {1, 2, 1}},
                                      {"material", {{"_Color", {0.1, 0.2, 0.3, 1}}, {"_EmissionColor", {0, 1, 0}}}}}));
    auto* m = engine_->Find("Thing")->GetComponent<MeshRenderer>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mesh, MeshKind::Capsule);
    EXPECT_EQ(m->material().GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 1));
    // The scene gives the emission only three numbers; the alpha is filled in as 1.
    EXPECT_EQ(m->material().emission(), Color(0, 1, 0, 1));
    Bounds b = m->worldBounds();
    // The object has no scale of its own here, so the height of the bounds is the 2 from the size
    // field.
    EXPECT_FLOAT_EQ(b.size().y, 2);
    m->material().SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(m->material().color(), Color(1, 0, 0, 1)) << "named and direct access agree";
}

TEST_F(RenderComponentsTest, BadValuesFailTheLoadWithTheFieldNamed) {
    // Each entry pairs a field with a component that is wrong in that field alone: an unknown
    // name, text in place of a colour, or a number in place of a name.
    const std::pair<const char*, nlohmann::json> bad[] = {
        {"mesh", {{"type", "MeshRenderer"}, {"mesh", "teapot"}}},
        {"material", {{"type", "MeshRenderer"}, {"material", {{"_Color", "red"}}}}},
        {"clearFlags", {{"type", "Camera"}, {"clearFlags", "skybox"}}},
        {"shape", {{"type", "ParticleSystem"}, {"shape", "donut"}}},
        {"fogMode", {{"type", "RenderSettings"}, {"fogMode", 7.5}}},
    };
    for (const auto& [field, c] : bad) {
        try {
            engine_->loadSceneFromJson(scene(c));
            // Reached only if the load did not throw. An exception of a type other than SceneError
            // is not caught below and fails the test too.
            ADD_FAILURE() << "loaded " << c.dump();
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}

TEST_F(RenderComponentsTest, CameraAndRenderSettingsFields) {
    engine_->loadSceneFromJson(
        {{"scene", "Test"},
         {"objects",
          {{{"name", "Cam"},
            {"components",
             {{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 8}, {"clearFlags", "depth"},
               {"cullingMask", {"UI"}}, {"depth", 2}, {"rect", {0, 0, 0.5, 1}}}}}},
           {{"name", "Look"},
            {"components", {{{"type", "RenderSettings"}, {"fogMode", "linear"}, {"fogStart", 10}}}}}}}});
    auto* c = engine_->Find("Cam")->GetComponent<Camera>();
    EXPECT_TRUE(c->orthographic);
    EXPECT_EQ(c->clearFlags, ClearMode::Depth);
    // The rect lists x, y, width and height, so its third number, 0.5, is the width.
    EXPECT_FLOAT_EQ(c->rectW, 0.5f);
    // The culling mask is given as layer names and lists only UI, so layer 0 must be left out.
    EXPECT_TRUE(c->drawsLayer(engine_->layerFromName("UI")));
    EXPECT_FALSE(c->drawsLayer(0));
    EXPECT_EQ(engine_->Find("Look")->GetComponent<RenderSettings>()->fogMode, FogMode::Linear);
}

TEST_F(RenderComponentsTest, ScreenPointsRoundTrip) {
    SceneObject* o = engine_->CreateObject("Cam");
    o->transform().setPosition({3, 4, -10});
    // Moved and turned about two axes, so the round trip fails if either conversion gets position
    // or rotation wrong.
    o->transform().setEulerAngles({20, 10, 0});
    auto* c = o->AddComponent<Camera>();
    Vec3 world{5, 1, 20};
    Vec3 screen = c->WorldToScreenPoint(world);
    // A positive z means that the point lies in front of the camera; the way back needs this depth
    // to find the point again.
    EXPECT_GT(screen.z, 0);
    Vec3 back = c->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-2);
    EXPECT_NEAR(back.y, world.y, 1e-2);
    EXPECT_NEAR(back.z, world.z, 1e-2);
    // Straight ahead lands in the middle of the screen.
    Vec3 mid = c->WorldToScreenPoint(o->transform().position() + o->transform().forward() * 7);
    EXPECT_NEAR(mid.x, engine_->screenWidth / 2.0f, 0.5f);
    EXPECT_NEAR(mid.y, engine_->screenHeight / 2.0f, 0.5f);
    // The z of a screen point is the distance ahead of the camera in world units, not a value
    // scaled to 0..1.
    EXPECT_NEAR(mid.z, 7, 1e-3);
}

// A camera with a narrowest aspect keeps the width it frames on a portrait screen (orthographic and
// perspective); on a screen wider than that aspect it frames as it would without one.
TEST_F(RenderComponentsTest, MinAspectKeepsTheFramedWidthOnANarrowScreen) {
    engine_->loadSceneFromJson(scene({{"type", "Camera"}, {"minAspect", 1.0}}));
    auto* c = engine_->Find("Thing")->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(c->minAspect, 1.0f);
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        c->orthographic = ortho;
        // A point 4 units right of the view's centre line, 10 ahead: where it falls across the view.
        auto across = [&](int w, int h) {
            engine_->screenWidth = w;
            engine_->screenHeight = h;
            return c->WorldToViewportPoint({4, 0, 10}).x;
        };
        // 0 turns the limit off, which gives the three reference values for the comparison below.
        c->minAspect = 0;
        const float wide = across(1280, 720);
        const float squareFree = across(720, 720);
        const float portraitFree = across(720, 1280);
        EXPECT_GT(portraitFree, 1.0f);  // without it the point leaves a portrait view
        // 720 / 1280 is 0.56 and below this limit, so the portrait view is adjusted; 1280 / 720 is
        // 1.78 and above it.
        c->minAspect = 1.0f;
        EXPECT_FLOAT_EQ(across(1280, 720), wide);               // wider than 1:1: unchanged
        EXPECT_NEAR(across(720, 1280), squareFree, 1e-4);       // as wide as a square view
        // Screen and world points still agree.
        const Vec3 back = c->ViewportToWorldPoint(c->WorldToViewportPoint({4, 1, 10}));
        // The screen is still 720 by 1280 from the last call, so the round trip is tested with the
        // limit at work.
        EXPECT_NEAR(back.x, 4, 1e-3);
        EXPECT_NEAR(back.y, 1, 1e-3);
    }
}

// Positions of a system's particles after some frames, from a seeded engine.
std::vector<ParticleQuad> simulate(uint64_t seed, float timeScale, int frames) {
    ComponentRegistry reg;
    Engine e(reg, ".");
    // The generator is static and shared by all engines. Without a new seed here a second run
    // would carry on with the first one's sequence.
    Random::seed(seed);
    SceneObject* o = e.CreateObject("Fire");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Sphere;
    ps->emissionRate = 30;
    ps->lifetime = 0.5f;
    e.setTimeScale(timeScale);
    // 40 frames of 1/60 s make 0.67 s, more than the lifetime of 0.5 s, so the first particles
    // have died and the number alive has settled.
    for (int i = 0; i < frames; ++i) e.Frame(1.0f / 60);
    std::vector<ParticleQuad> out;
    ps->collect(out);
    return out;
}

TEST(ParticleSystem, SeededRunsRepeatAndFreezeWithTime) {
    auto a = simulate(7, 1, 40), b = simulate(7, 1, 40), c = simulate(8, 1, 40);
    ASSERT_FALSE(a.empty());
    // Has to stop the test on a mismatch, because the loop below indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    // A different count is already a difference. The loop then does not run, so c is indexed only
    // when both have the same size.
    bool differs = a.size() != c.size();
    for (size_t i = 0; !differs && i < a.size(); ++i) differs = !(a[i].position == c[i].position);
    EXPECT_TRUE(differs) << "another seed, other particles";
    EXPECT_TRUE(simulate(7, 0, 40).empty()) << "time scale 0 emits nothing";
    // Emission 30/s with a 0.5 s life keeps about 15 alive.
    EXPECT_NEAR(static_cast<int>(a.size()), 15, 2);
}

TEST(ParticleSystem, StopLetsLiveParticlesRunOutAndBurstsEmitAtOnce) {
    ComponentRegistry reg;
    Engine e(reg, ".");
    auto* ps = e.CreateObject("Burst")->AddComponent<ParticleSystem>();
    // Nothing starts until Play() is called, by which time the settings below are in place.
    ps->playOnAwake = false;
    // No steady emission, so every particle counted below comes from the burst.
    ps->emissionRate = 0;
    ps->burstCount = 25;
    ps->lifetime = 0.3f;
    ps->sizeOverLife = {1, 0};
    ps->Play();
    // No frame has run yet: the burst is emitted by Play() itself.
    EXPECT_EQ(ps->particleCount(), 25);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    e.Frame(0.15f);
    // 0.15 s is short of the 0.3 s lifetime, so stopping must not have removed any particle.
    EXPECT_EQ(ps->particleCount(), 25);
    std::vector<ParticleQuad> q;
    ps->collect(q);
    // The size goes from 1 to 0 over life, and 0.15 / 0.3 is the halfway point, which gives a
    // factor of 0.5.
    EXPECT_NEAR(q[0].size, ps->startSize * 0.5f, 1e-3) << "half way through its life, half its size";
    EXPECT_LT(q[0].color.a, 0.6f) << "and fading";
    // Brings the age to 0.15 + 0.2 = 0.35 s, past the lifetime of 0.3 s, so all particles expire
    // in this frame.
    e.Frame(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    // Stopped and without particles, the system counts as finished; isPlaying() was false long
    // before that.
    EXPECT_FALSE(ps->IsAlive());
}

}  // namespace
}  // namespace zantiro
