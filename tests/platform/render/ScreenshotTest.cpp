// The GL path end to end on SDL's offscreen driver: a scene through the RenderSystem into a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngIo.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WorldBend.h"
#include "platform/render/sdl/SdlWindow.h"

namespace zantiro {
namespace {

// Draws small scenes into a hidden 320 by 180 window and reads the resulting PNG back. The
// parameter picks the context, true for OpenGL ES and false for desktop GL, so the tests run once
// on each.
class ScreenshotTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // SDL picks its video driver when video starts, so this has to be set before the first
        // initialisation below.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Video and the GL library stay loaded for the whole run: unloading Mesa's driver would
        // leave its own small leaks without a module for LeakSanitizer to name.
        static const bool glLoaded = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)glLoaded;
        registerRenderComponents(registry_);
        engine_ = std::make_unique<Engine>(registry_, std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets");
        std::string error;
        window_ = SdlWindow::open({.title = "test", .width = 320, .height = 180, .hidden = true, .gles = GetParam()},
                                  engine_.get(), &error);
        // Leaves SetUp early with system_ still null, which TearDown has to cope with.
        if (!window_) GTEST_SKIP() << "no GL context: " << error;
        // The system draws with the window's renderer, so the window must outlive it.
        system_ = std::make_unique<RenderSystem>(*engine_, &window_->renderer());
        engine_->addSystem(system_.get());
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("zantiro-shot-" + std::to_string(getpid()));
    }
    // Order matters: the engine lets go of the system before it is destroyed, and the window goes
    // last because the system and the engine may still use its renderer and GL context.
    void TearDown() override {
        if (engine_ && system_) engine_->removeSystem(system_.get());
        system_.reset();
        engine_.reset();
        window_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Returns the object and not the Camera, so a test can change the camera or add further
    // components beside it.
    SceneObject* camera(Vec3 pos, Color background) {
        SceneObject* o = engine_->CreateObject("Camera");
        o->setTag("MainCamera");
        o->transform().setPosition(pos);
        auto* c = o->AddComponent<Camera>();
        c->backgroundColor = background;
        return o;
    }
    // The default emission is black, so a box glows by itself only when a test asks for it.
    MeshRenderer* box(Vec3 pos, Color color, Color emission = {0, 0, 0, 0}) {
        SceneObject* o = engine_->CreateObject("Box");
        o->transform().setPosition(pos);
        auto* m = o->AddComponent<MeshRenderer>();
        m->material().SetColor("_Color", color);
        m->material().SetColor("_EmissionColor", emission);
        return m;
    }
    // The request is carried out by the next frame, so Frame() must run before the file is loaded.
    // The picture is null if loading fails, which callers check before using it.
    std::shared_ptr<Bitmap> shoot(const std::string& name) {
        auto file = dir_ / name;
        system_->requestScreenshot(file);
        engine_->Frame(1.0f / 60);
        EXPECT_EQ(system_->lastScreenshotError(), "");
        return PngIo::load(file);
    }

    ComponentRegistry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<RenderSystem> system_;
    std::filesystem::path dir_;
};

TEST_P(ScreenshotTest, BoxColourAtCentreOverBackground) {
    camera({0, 0, -5}, {0, 0, 0.2f, 1});
    box({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1}, {0.6f, 0, 0, 1});
    auto shot = shoot("box.png");
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 320);
    ASSERT_EQ(shot->height, 180);
    // The middle of a 320 by 180 picture. The limits below are wide because lighting changes the
    // box's exact colour.
    const uint8_t* c = shot->pixel(160, 90);
    EXPECT_GT(c[0], 150) << "red box at the centre";
    EXPECT_LT(c[1], 90);
    EXPECT_LT(c[2], 90);
    const uint8_t* corner = shot->pixel(5, 5);
    EXPECT_LT(corner[0], 40) << "background in the corner";
    // The background's blue is 0.2, about 51 of 255, which lies between the two limits.
    EXPECT_GT(corner[2], 35);
    EXPECT_LT(corner[2], 80);
}

TEST_P(ScreenshotTest, OrthographicCameraKeepsSizesWithDistance) {
    SceneObject* cam = camera({0, 0, -50}, {0, 0, 0, 1});
    auto* c = cam->GetComponent<Camera>();
    c->orthographic = true;
    // Half the height of the view: 180 rows show 2 units, so a box of one unit covers 90 rows. A
    // perspective camera 50 units away would show it far smaller.
    c->orthographicSize = 1;  // the view is 2 units tall
    box({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
    auto shot = shoot("ortho.png");
    ASSERT_TRUE(shot);
    int rows = 0;
    // Counts the red rows in the middle column, which is the height of the box in pixels.
    for (int y = 0; y < shot->height; ++y) rows += shot->pixel(160, y)[0] > 100;
    EXPECT_NEAR(rows, 90, 2) << "a unit box fills half of a two-unit view, however far away";
}

TEST_P(ScreenshotTest, LayerCameraDrawsItsLayerOverTheMainView) {
    SceneObject* main = camera({0, 0, -5}, {0, 0, 0, 1});
    main->GetComponent<Camera>()->setCullingMask({"Default"});
    box({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
    MeshRenderer* green = box({0, 0, 3}, {0.1f, 0.9f, 0.1f, 1});
    int layer = engine_->layerFromName("CharacterSelectionUI");
    green->gameObject().setLayer(layer);  // behind the red box: only its own camera shows it
    // Smaller than the red box, so that red stays visible around it once both are drawn.
    green->size = {0.5f, 0.5f, 0.5f};

    auto shot = shoot("main-only.png");
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->pixel(160, 90)[0], 120) << "the main camera skips the other layer";

    SceneObject* uiCam = engine_->CreateObject("UICamera");
    uiCam->transform().setPosition({0, 0, -5});
    auto* c = uiCam->AddComponent<Camera>();
    c->setCullingMask({"CharacterSelectionUI"});
    // Keeps the colours of the main view but clears its depth. Without that, the nearer red box
    // would hide the green one.
    c->clearFlags = ClearMode::Depth;
    // Higher than the main camera's, so this camera draws later.
    c->depth = 1;
    shot = shoot("with-layer.png");
    ASSERT_TRUE(shot);
    const uint8_t* p = shot->pixel(160, 90);
    EXPECT_GT(p[1], 120) << "the layer camera draws after the main one, over it";
    EXPECT_LT(p[0], 80);
    // 14 rows from the centre. The green box reaches about 5 rows out and the red one about 17, so
    // this point must still be red.
    EXPECT_GT(shot->pixel(160, 104)[0], 120) << "and leaves the rest of the main view";
}

TEST_P(ScreenshotTest, EmissionGlowsBeyondTheObject) {
    camera({0, 0, -6}, {0, 0, 0, 1});
    box({0, 0, 0}, {0.1f, 0.1f, 0.1f, 1}, {0.1f, 0.6f, 1.0f, 1})->size = {2, 2, 2};
    auto* settings = engine_->CreateObject("Look")->AddComponent<RenderSettings>();
    // The same scene is shot without glow first, so the difference between the pictures comes from
    // the glow alone.
    settings->glowIntensity = 0;
    auto flat = shoot("flat.png");
    settings->glowIntensity = 1.5f;
    auto glow = shoot("glow.png");
    ASSERT_TRUE(flat && glow);
    // Just outside the box's right edge (its front face spans x 129..191 of 320).
    int x = 200, y = 90;
    EXPECT_GT(flat->pixel(180, y)[2], 150) << "the box itself";
    EXPECT_LT(flat->pixel(x, y)[2], 10);
    EXPECT_GT(glow->pixel(x, y)[2], flat->pixel(x, y)[2] + 15) << "a halo of the emission colour";
}

// The camera's world bend lifts what it draws by the height at each vertex's z.
TEST_P(ScreenshotTest, WorldBendLiftsWhatItDraws) {
    SceneObject* cam = camera({0, 0, -5}, {0, 0, 0, 1});
    MeshRenderer* red = box({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
    auto straight = shoot("straight.png");
    auto* bend = cam->AddComponent<WorldBend>();
    bend->profile.startZ = -10;
    bend->profile.stepZ = 1;
    // Filling all heights with one value makes the lift the same at any z, so the result can be
    // compared with a box that was simply moved.
    bend->profile.heights.fill(0.5f);  // the box spans z -0.5..0.5: half a unit up all over
    auto bent = shoot("bent.png");
    // Takes the bend out again. Otherwise the moved box would be lifted twice, by a whole unit.
    bend->flatten();
    red->gameObject().transform().setPosition({0, 0.5f, 0});
    auto moved = shoot("moved.png");
    ASSERT_TRUE(straight && bent && moved);
    int differ = 0, rows = 0;
    for (int y = 0; y < bent->height; ++y)
        for (int x = 0; x < bent->width; ++x) {
            // Small differences in shade are ignored, and a few pixels along the edges may still
            // differ.
            differ += std::abs(bent->pixel(x, y)[0] - moved->pixel(x, y)[0]) > 8;
            // Counts the rows of the middle column that changed between box and background. Half a
            // unit is about 17 rows at the front face, gained at the top and lost at the bottom,
            // so a working bend passes the limit of 10 easily.
            if (x == 160) rows += (bent->pixel(x, y)[0] > 100) != (straight->pixel(x, y)[0] > 100);
        }
    EXPECT_LE(differ, 10) << "drawn where a box half a unit higher is drawn";
    EXPECT_GT(rows, 10) << "and not where the straight one is";
}

TEST_P(ScreenshotTest, WindowEventsPauseResizeAndQuit) {
    // Records the calls in order, so a repeated pause or resume would show up as an extra entry.
    struct PauseProbe : Component {
        std::vector<bool> calls;
        void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    };
    auto* probe = engine_->CreateObject("Probe")->AddComponent<PauseProbe>();
    auto windowEvent = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // The event names this window, as a real one from SDL would. It is handed straight to the
        // window, so the test does not depend on SDL's queue.
        e.window.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.window.event = what;
        window_->handleEvent(e);
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Losing focus and being minimised overlap, as do their opposites. The four events must reach
    // components as a single change each way.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false})) << "one pause, one resume";

    window_->resize(400, 300);
    EXPECT_EQ(engine_->screenWidth, 400);
    EXPECT_EQ(engine_->screenHeight, 300);
    // Drawn after the resize, so the picture shows whether the render targets followed and not
    // just the engine's numbers.
    auto shot = shoot("resized.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 400) << "the frame follows the new size";

    EXPECT_FALSE(engine_->quitRequested());
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    // Closing the window raises a flag on the engine and leaves the window and engine alive, so
    // TearDown still works as usual.
    EXPECT_TRUE(engine_->quitRequested());
}

// Gives the two runs readable names: false becomes Gl33Core and true becomes Gles3.
INSTANTIATE_TEST_SUITE_P(Contexts, ScreenshotTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles3" : "Gl33Core"; });

}  // namespace
}  // namespace zantiro
