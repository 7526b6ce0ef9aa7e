// The interface in a real window on SDL's offscreen driver: the SDL event path into a button,
// and fills and text as drawn by the GL renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/render/PngIo.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/render/text/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/UiSystem.h"

namespace zantiro {
namespace {

// Builds the whole chain from SDL events to drawn pixels around a hidden 640 x 360 window. The
// canvas has the same reference size, so one interface unit is one pixel and the expected counts
// can be worked out directly. Input, interface and renderer are separate engine systems, so one
// engine frame handles events, updates the interface and draws it.
class UiWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before SDL's video starts, because the driver is chosen at that moment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Video and the GL library stay loaded for the whole run: unloading Mesa's driver would
        // leave its own small leaks without a module for LeakSanitizer to name.
        static const bool glLoaded = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)glLoaded;
        engine_ = std::make_unique<Engine>(registry_, std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets");
        std::string error;
        window_ = SdlWindow::open({.title = "ui", .width = 640, .height = 360, .hidden = true}, engine_.get(), &error);
        // TearDown still runs after a skip. The engine exists by then, but the input, interface
        // and renderer pointers are null.
        if (!window_) GTEST_SKIP() << "no GL context: " << error;
        input_ = std::make_unique<SdlInput>(window_->sdlWindow());
        // The input system takes events from SDL's queue, so the window gets its share, such as a
        // quit request, through this listener.
        input_->addEventListener([this](const SDL_Event& e) { window_->handleEvent(e); });
        ui_ = std::make_unique<UiSystem>(*engine_, input_.get());
        render_ = std::make_unique<RenderSystem>(*engine_, &window_->renderer());
        render_->addOverlay(ui_.get());
        engine_->addSystem(input_.get());
        engine_->addSystem(ui_.get());
        engine_->addSystem(render_.get());
        canvas_ = engine_->CreateObject("Canvas");
        canvas_->AddComponent<Canvas>()->referenceResolution = {640, 360};
    }
    void TearDown() override {
        if (engine_)
            for (EngineSystem* s : std::initializer_list<EngineSystem*>{input_.get(), ui_.get(), render_.get()})
                engine_->removeSystem(s);
        // Users go before what they use: the render system holds the window's renderer, the
        // interface holds the input and the engine, and the input holds the SDL window. The window
        // therefore goes last.
        render_.reset();
        ui_.reset();
        input_.reset();
        engine_.reset();
        window_.reset();
    }
    // Leaves the anchors at their default, so pos counts from the middle of the canvas, with y
    // upwards.
    SceneObject* element(const char* name, Vec2 pos, Vec2 size) {
        SceneObject* o = engine_->CreateObject(name, &canvas_->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    // Runs one frame and returns what it drew, passed through a temporary PNG file. Changes made
    // before the call are visible in the picture, and running animations move on by 1/60 s. If the
    // file can't be loaded the result is an empty bitmap.
    Bitmap frameImage() {
        Bitmap shot;
        render_->setPresent([&] {});
        std::filesystem::path file = std::filesystem::temp_directory_path() / ("zantiro-ui-" + std::to_string(getpid()) + ".png");
        render_->requestScreenshot(file);
        engine_->Frame(1.0f / 60);
        auto b = PngIo::load(file);
        std::filesystem::remove(file);
        if (b) shot = *b;
        return shot;
    }
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Names the test's own window, as a real mouse event would.
        e.button.windowID = SDL_GetWindowID(window_->sdlWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    ComponentRegistry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<RenderSystem> render_;
    SceneObject* canvas_ = nullptr;
};

TEST_F(UiWindowTest, MouseEventsFromSdlReachTheButtonHandler) {
    // A button in the top left quarter (SDL counts y from the top, the interface from the bottom).
    SceneObject* o = element("Btn", {-160, 90}, {120, 60});
    o->AddComponent<Panel>()->color = {0.9f, 0.3f, 0.2f, 1};
    int clicks = 0;
    o->AddComponent<Button>()->onClick.subscribe([&] { ++clicks; });
    engine_->Frame(1.0f / 60);

    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 90);
    engine_->Frame(1.0f / 60);
    pushMouse(SDL_MOUSEBUTTONUP, 160, 90);
    engine_->Frame(1.0f / 60);
    EXPECT_EQ(clicks, 1);

    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 270);  // the mirror point below: not the button
    engine_->Frame(1.0f / 60);
    pushMouse(SDL_MOUSEBUTTONUP, 160, 270);
    engine_->Frame(1.0f / 60);
    EXPECT_EQ(clicks, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine_->Frame(1.0f / 60);
    EXPECT_TRUE(engine_->quitRequested()) << "the window's events come through the same pump";
}

// Counts the pixels in columns x0 up to but not including x1 whose red is above half. Red alone is
// enough for the white shapes and the red text drawn here on a dark background.
int countInk(const Bitmap& b, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = x0; x < x1; ++x) n += b.pixel(x, y)[0] > 128;
    return n;
}

TEST_F(UiWindowTest, FillsCoverTheirFractionOfTheShape) {
    SceneObject* o = element("Ring", {0, 0}, {200, 200});
    auto* ring = o->AddComponent<Image>();
    ring->ringWidth = 24;
    ring->fillMethod = FillMethod::Radial;
    ring->fillAmount = 1;
    Bitmap full = frameImage();
    ASSERT_FALSE(full.empty());
    // The ring has radii 100 and 76, so its area is about 3.14 * (10000 - 5776), or 13270 pixels.
    // That lies between the two limits, while a full disc would have about 31400.
    int all = countInk(full, 0, full.width);
    ASSERT_GT(all, 10000);
    EXPECT_LT(all, 200 * 200 / 2) << "a ring, not a disc";

    ring->fillAmount = 0.5f;
    Bitmap half = frameImage();
    // The ring is centred on x 320, so this split separates its left half from its right half.
    int left = countInk(half, 0, 320), right = countInk(half, 320, 640);
    EXPECT_NEAR(left + right, all / 2, all * 0.02) << "half of the ring";
    EXPECT_LT(left, all * 0.02) << "clockwise from the top: the right half";

    ring->fillClockwise = false;
    Bitmap ccw = frameImage();
    EXPECT_LT(countInk(ccw, 320, 640), all * 0.02) << "anticlockwise: the left half";

    ring->ringWidth = 0;
    ring->fillMethod = FillMethod::Horizontal;
    ring->fillAmount = 0.25f;
    Bitmap bar = frameImage();
    // A quarter of the 200 x 200 square is 50 columns of 200 pixels, 10000 in all. The tolerance
    // is three columns.
    EXPECT_NEAR(countInk(bar, 0, 640), 200 * 200 / 4, 200 * 3);
    // The filled part ends at x 270, and starting at 271 leaves one column for a soft edge.
    EXPECT_EQ(countInk(bar, 271, 640), 0) << "filled from the left edge (x 220) for 50 pixels";
}

TEST_F(UiWindowTest, LabelTextIsDrawnInItsColourAndHiddenAtAlphaZero) {
    if (!ui_->text()) GTEST_SKIP() << "no fonts";
    SceneObject* o = element("Score", {0, 0}, {400, 100});
    auto* l = o->AddComponent<Label>();
    l->text = "1234";
    l->fontSize = 64;
    l->color = {1, 0.2f, 0.2f, 1};
    Bitmap shown = frameImage();
    int red = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) red += shown.pixel(x, y)[0] > 200 && shown.pixel(x, y)[1] < 100;
    EXPECT_GT(red, 500);

    l->setAlpha(0);
    Bitmap hidden = frameImage();
    // Exactly zero: alpha 0 must leave no trace of the text.
    EXPECT_EQ(countInk(hidden, 0, hidden.width), 0);

    // Its rise-and-fade animation brings it back for a moment.
    auto* anim = o->AddComponent<UIAnimator>();
    anim->Play("ScoreGotAnim");
    // The short frame sets the animation's start, and the next one takes it to 0.3 s, where the
    // text is almost opaque. The label's own alpha is still 0, so the ink counted below comes from
    // the animation.
    engine_->Frame(0.001f);
    engine_->Frame(0.3f);
    EXPECT_GT(countInk(frameImage(), 0, 640), 300);
}

}  // namespace
}  // namespace zantiro
