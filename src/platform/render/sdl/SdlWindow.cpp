/*
 * Opens a window with a GL context and a renderer on it, then turns window events into calls on
 * the engine. open() hands back either a finished object or nothing. After that, events enter
 * through handleEvent(), directly or by way of pumpEvents(). Pausing goes through setPaused(), and
 * size changes go through updateDrawableSize(), which keeps the stored pixel size and the engine's
 * in step. The engine pointer is borrowed and may be null, so it is tested before each use.
 */
#include "platform/render/sdl/SdlWindow.h"

#include <epoxy/gl.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace zantiro {

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, Engine* engine, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<SdlWindow>();
    };
    // Held by unique_ptr from the start, so an early return runs the destructor, which copes with
    // a half-built window by testing each member.
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    self->engine_ = engine;
    // Video is shut down by the destructor only if it was started here; a subsystem that was
    // already running belongs to someone else.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
        self->ownsVideo_ = true;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the 3-D image has its own depth buffer

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // The context profile must be chosen before the window exists on some drivers (EGL).
    for (bool gles : {false, true}) {
        // Desktop GL is tried first and GLES second; asking for GLES skips the first pass.
        if (options.gles && !gles) continue;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        self->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         options.width, options.height, flags);
        // A window that cannot be made ends the search at once; only a failed context or renderer
        // leads on to the next kind.
        if (!self->window_) return fail(std::string("SDL window: ") + SDL_GetError());
        self->context_ = SDL_GL_CreateContext(self->window_);
        if (self->context_) {
            std::string why;
            SDL_GL_MakeCurrent(self->window_, self->context_);
            self->renderer_ = GlRenderer::create(gles, &why);
            if (self->renderer_) {
                self->gles_ = gles;
                break;
            }
            Log::warning(std::string(gles ? "GLES 3.0" : "GL 3.3 core") + " renderer failed: " + why);
            SDL_GL_DeleteContext(self->context_);
            self->context_ = nullptr;
        } else {
            Log::warning(std::string(gles ? "GLES 3.0" : "GL 3.3 core") + " context failed: " + SDL_GetError());
        }
        // The profile must be set before the window exists, so the next attempt needs a new
        // window. Clearing the pointer keeps the destructor from destroying the old one again when
        // both attempts fail.
        SDL_DestroyWindow(self->window_);
        self->window_ = nullptr;
    }
    if (!self->renderer_) return fail("no usable OpenGL 3.3 core or GLES 3.0 context");
    self->glVersion_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    self->setVsync(options.vsync);
    self->updateDrawableSize();
    return self;
}

// Tears down in the reverse order of open(): renderer, context, window, then the video subsystem.
SdlWindow::~SdlWindow() {
    renderer_.reset();  // GL objects go while the context is current
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* SdlWindow::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

// Returns whether the driver took the interval, which is not the same as vsync being active: with
// the offscreen driver, setVsync(true) can return true while vsyncActive_ stays false.
bool SdlWindow::setVsync(bool on) {
    bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    // The offscreen driver takes a swap interval but has no display to wait for.
    const std::string driver = videoDriver();
    vsyncActive_ = on && ok && driver != "offscreen" && driver != "dummy";
    return ok;
}

int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// Reads the size in pixels, which differs from the window size on a high-DPI display: a 1280 x 720
// window at scale 2 has a 2560 x 1440 drawable.
void SdlWindow::updateDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    if (engine_) {
        engine_->screenWidth = drawableW_;
        engine_->screenHeight = drawableH_;
    }
}

void SdlWindow::setPaused(bool paused) {
    // Minimising may bring both a minimised and a focus-lost event; the engine hears of a change
    // of state once.
    if (paused == paused_) return;
    paused_ = paused;
    if (engine_) engine_->ApplicationPause(paused);
}

void SdlWindow::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (engine_) engine_->Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(false);
            break;
        case SDL_WINDOWEVENT:
            // The queue can carry events of other windows, which must not resize, pause or quit
            // this one.
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (engine_) engine_->Quit();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateDrawableSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    setPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setPaused(false);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void SdlWindow::raise() {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlWindow::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void SdlWindow::present() { SDL_GL_SwapWindow(window_); }

// Updates the stored size straight away instead of waiting for the size event to come through the
// queue.
void SdlWindow::resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    updateDrawableSize();
}

}  // namespace zantiro
