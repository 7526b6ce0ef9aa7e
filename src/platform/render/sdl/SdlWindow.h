// The game window: an SDL2 window with an OpenGL 3.3 core context (GLES 3.0 when the core
// context cannot be made), and the GL renderer on it.
//
// Window events reach it through handleEvent(): the input backend owns the one SDL event pump
// and forwards every event (SdlInput::addEventListener). Closing the window asks the engine to
// quit; minimising it or losing focus pauses the application, restoring resumes it; the
// engine's screen size follows the drawable size.
// Works with SDL's "offscreen" video driver (no X server), which SDL picks when no display is set.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/render/gl/GlRenderer.h"

namespace zantiro {

class Engine;

class SdlWindow {
public:
    struct Options {
        std::string title = "zantiro";
        int width = 1280, height = 720;  // portrait: 720 x 1280
        bool resizable = true;
        bool vsync = true;
        bool hidden = false;  // tests and benchmarks
        bool gles = false;    // skip the desktop context and ask for GLES 3.0 straight away
    };

    // Null with the reason in `error` when SDL video, the window or every GL context fails.
    static std::unique_ptr<SdlWindow> open(const Options& options, Engine* engine, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    Renderer& renderer() { return *renderer_; }
    bool isGles() const { return gles_; }
    const std::string& glVersion() const { return glVersion_; }
    const char* videoDriver() const;
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    bool vsyncActive() const { return vsyncActive_; }
    // Refresh rate of the display the window is on, Hz; 60 when the driver does not say.
    int refreshRate() const;
    bool paused() const { return paused_; }
    SDL_Window* sdlWindow() const { return window_; }

    // Brings the window to the front (as far as the window manager allows).
    void raise();

    void handleEvent(const SDL_Event& e);
    // For runs with no input backend: drains the SDL queue into handleEvent.
    void pumpEvents();
    void present();
    void resize(int width, int height);
    // Advisory: a swap interval may be refused (Xvfb refuses 0).
    bool setVsync(bool on);

private:
    SdlWindow() = default;
    void updateDrawableSize();
    void setPaused(bool paused);

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    bool gles_ = false;
    bool vsyncActive_ = false;
    bool paused_ = false;
    bool ownsVideo_ = false;
    std::string glVersion_;
    int drawableW_ = 0, drawableH_ = 0;
};

}  // namespace zantiro
