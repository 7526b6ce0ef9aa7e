// SDL events (pushed into SDL's own queue, as the OS would) through SdlInput's pump.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/sdl/SdlInput.h"

namespace zantiro {
namespace {

// Gives each test a hidden 400 x 300 window and an SdlInput bound to it; the expected positions
// below follow from that size. Tests push events with the helpers and then call pollInput to have
// them processed.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before SDL_InitSubSystem, which picks the video driver. The final 1 replaces a
        // value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        window_ = SDL_CreateWindow("input", 0, 0, 400, 300, SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << "no SDL window: " << SDL_GetError();
        input_ = std::make_unique<SdlInput>(window_);
        input_->pollInput();  // drain what window creation queued
    }
    // Runs even when SetUp skipped, so window_ may be null and input_ empty. The input goes first
    // because it was built on the window.
    void TearDown() override {
        input_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // x and y are SDL's window coordinates, counted from the top left.
    void mouseButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Only the keycode is filled in; the scancode stays zero, so the mapping has to work from
        // the keycode.
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlInput> input_;
};

TEST_F(SdlInputTest, MouseClickWithBottomLeftOrigin) {
    mouseButton(true, 40, 50);
    input_->pollInput();
    EXPECT_TRUE(input_->GetMouseButtonDown(0));
    EXPECT_EQ(input_->mousePosition(), Vec2(40, 250)) << "y flipped: 300 - 50";
    mouseButton(false, 40, 50);
    input_->pollInput();
    EXPECT_TRUE(input_->GetMouseButtonUp(0));
    EXPECT_FALSE(input_->GetMouseButton(0));
}

TEST_F(SdlInputTest, KeysMapToGameKeysAndAxes) {
    key(SDLK_ESCAPE, true);
    key(SDLK_w, true);
    input_->pollInput();
    EXPECT_TRUE(input_->GetKeyDown(Key::Escape)) << "Escape is back";
    EXPECT_FLOAT_EQ(input_->GetAxis("Vertical"), 1);
    key(SDLK_ESCAPE, false);
    key(SDLK_w, false);
    // Down is pressed in the frame that releases W, so a value of -1 shows that W no longer
    // counts.
    key(SDLK_DOWN, true);
    input_->pollInput();
    EXPECT_FALSE(input_->GetKey(Key::Escape));
    EXPECT_FLOAT_EQ(input_->GetAxis("Vertical"), -1);
}

TEST_F(SdlInputTest, FingersBecomeTouchesAndForwardedEventsReachListeners) {
    int seen = 0;
    // Adds 1 for a finger-down event and 0 for other events, so unrelated ones do not upset the
    // count.
    input_->addEventListener([&](const SDL_Event& e) { seen += e.type == SDL_FINGERDOWN; });
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 987654;
    e.tfinger.windowID = SDL_GetWindowID(window_);
    // SDL gives finger positions as fractions of the window: 0.25 * 400 = 100 across and 0.5 * 300
    // = 150 down, which is 300 - 150 = 150 from the bottom.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    SDL_PushEvent(&e);
    input_->pollInput();
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(input_->touchCount(), 1);
    Touch t = input_->GetTouch(0);
    EXPECT_EQ(t.fingerId, 0) << "small finger ids";
    EXPECT_EQ(t.position, Vec2(100, 150));
    EXPECT_TRUE(input_->GetMouseButtonDown(0));
}

TEST_F(SdlInputTest, VibrateWithoutDeviceIsHarmless) {
    input_->Vibrate();
    // The request is counted even if nothing can vibrate.
    EXPECT_EQ(input_->vibrations(), 1);
}

}  // namespace
}  // namespace zantiro
