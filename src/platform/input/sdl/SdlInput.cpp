/*
 * Turns SDL events into the shared per-frame input state. pollInput drains SDL's queue, and
 * handleEvent translates what it recognises into calls that state_ queues; beginFrame then applies
 * them, so the queries see the new frame only after the drain. Stick positions and the W, A, S and
 * D keys take a second path: they are kept in members as the latest level, outside that queue, and
 * are added in when GetAxis is asked. Losing window focus resets the queued state, the letter keys
 * and the finger ids together.
 */
#include "platform/input/sdl/SdlInput.h"

#include <cmath>

#include "platform/engine/Log.h"

namespace zantiro {

namespace {

// A fraction of full deflection: raw values up to 6553 of 32767 either way read as 0. The rest
// isn't rescaled, so the output steps from 0 straight to about 0.2.
constexpr float kStickDeadZone = 0.2f;

// On false `out` is left unset, so callers must test the result before using it. W, A, S and D are
// absent because they act only on the axes, through setLetterKey.
bool keyFor(SDL_Keycode k, Key& out) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = Key::Escape; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = Key::Return; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_TAB: out = Key::Tab; return true;
        case SDLK_p:
        case SDLK_PAUSE: out = Key::Pause; return true;
        default: return false;
    }
}

// Only names the button; padKey picks the key, which keeps real pads in step with scripted ones.
// Buttons not listed, X and Y among them, return false with `out` unset.
bool keyForButton(Uint8 b, Key& out) {
    PadButton pad;
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: pad = PadButton::A; break;
        case SDL_CONTROLLER_BUTTON_B: pad = PadButton::B; break;
        case SDL_CONTROLLER_BUTTON_START: pad = PadButton::Start; break;
        case SDL_CONTROLLER_BUTTON_BACK: pad = PadButton::Back; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad = PadButton::DpadLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad = PadButton::DpadRight; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: pad = PadButton::DpadUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad = PadButton::DpadDown; break;
        default: return false;
    }
    return padKey(pad, out);
}

// The range is lopsided: -32768 / 32767 comes out just below -1, which the clamp brings back to
// -1.
float stick(Sint16 v) {
    float f = v / 32767.0f;
    if (std::fabs(f) < kStickDeadZone) return 0;
    return clampf(f, -1, 1);
}

}  // namespace

SdlInput::SdlInput(SDL_Window* window) : window_(window) {
    // subsystems_ collects only the flags that started, so the destructor quits exactly those and
    // leaves alone any that failed.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) subsystems_ |= SDL_INIT_EVENTS;
    else Log::error(std::string("SDL events: ") + SDL_GetError());
    // Controllers and haptics are optional: machines without them (or without udev) still play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) subsystems_ |= SDL_INIT_GAMECONTROLLER;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) subsystems_ |= SDL_INIT_HAPTIC;
}

SdlInput::~SdlInput() {
    // Device handles must be closed while their subsystems still run, hence before
    // SDL_QuitSubSystem.
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    if (haptic_) SDL_HapticClose(haptic_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

// Not to be called from inside a listener: growing the vector would invalidate the loop in
// pollInput that is calling it.
void SdlInput::addEventListener(std::function<void(const SDL_Event&)> listener) {
    listeners_.push_back(std::move(listener));
}

void SdlInput::pollInput() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handleEvent(e);
        for (auto& l : listeners_) l(e);
    }
    // Comes after the drain so that events fetched now count in this frame. Anything a listener
    // queues through state() during the loop is included too.
    state_.beginFrame();
}

// Mouse positions arrive in window units from the top left, finger positions as 0..1 fractions
// (`normalized`). With an 800x600 window and a 1600x1200 drawable, mouse (100, 50) becomes (200,
// 1100) and finger (0.25, 0.25) becomes (400, 900). An id of 0 or of a window that no longer
// exists falls back to window_.
Vec2 SdlInput::toPixels(Uint32 windowId, float x, float y, bool normalized) const {
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) w = window_;
    int ww = 1, wh = 1, dw = 1, dh = 1;
    if (w) {
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        if (dw <= 0 || dh <= 0) {
            dw = ww;
            dh = wh;
        }
    }
    if (normalized) return {x * dw, (1 - y) * dh};
    float sx = ww > 0 ? float(dw) / ww : 1, sy = wh > 0 ? float(dh) / wh : 1;
    return {x * sx, dh - y * sy};
}

// Only a finger going down may create an id. Motion or release of an unknown finger, such as one
// held while focus was lost, gets -1 and is dropped by the caller. With fingers 0 and 1 down,
// lifting 0 makes the next new finger 0 again.
int SdlInput::fingerIndex(SDL_FingerID id, bool create) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Small, stable ids as games expect: the lowest one not in use.
    auto used = [&](int n) {
        for (auto& [sdl, mine] : fingers_)
            if (mine == n) return true;
        return false;
    };
    int n = 0;
    while (used(n)) ++n;
    fingers_[id] = n;
    return n;
}

void SdlInput::setLetterKey(SDL_Keycode k, bool down) {
    switch (k) {
        case SDLK_w: keyW_ = down; break;
        case SDLK_s: keyS_ = down; break;
        case SDLK_a: keyA_ = down; break;
        case SDLK_d: keyD_ = down; break;
        default: break;
    }
}

void SdlInput::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // fingers drive the pointer themselves
            // SDL numbers the middle button 2 and the right one 3, so they are mapped by name to
            // InputState's 0 to 2. Extra buttons give -1 and are ignored.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (b < 0) break;
            Vec2 p = toPixels(e.button.windowID, float(e.button.x), float(e.button.y), false);
            if (e.type == SDL_MOUSEBUTTONDOWN) state_.buttonDown(b, p);
            else state_.buttonUp(b, p);
            break;
        }
        case SDL_MOUSEWHEEL:
            // With flipped ("natural") scrolling SDL reports the opposite sign, so it is turned
            // back. preciseY may be a fraction; two events of 0.5 in one frame add up to one
            // notch.
            state_.wheel(e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            state_.pointerMove(toPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y), false));
            break;
        case SDL_FINGERDOWN: {
            int id = fingerIndex(e.tfinger.fingerId, true);
            state_.touchBegin(id, toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
            break;
        }
        case SDL_FINGERMOTION: {
            int id = fingerIndex(e.tfinger.fingerId, false);
            if (id >= 0) state_.touchMove(id, toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
            break;
        }
        case SDL_FINGERUP: {
            int id = fingerIndex(e.tfinger.fingerId, false);
            if (id < 0) break;
            state_.touchEnd(id, toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
            // Frees the small id for reuse. A finger landing in the same poll may get it at once,
            // but its begin is queued behind this end, so the order holds.
            fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped so that holding a key queues a single press.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            setLetterKey(e.key.keysym.sym, down);
            Key k;
            if (keyFor(e.key.keysym.sym, k)) down ? state_.keyDown(k) : state_.keyUp(k);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index in this event but an instance id in the removal event. The
            // map is therefore keyed by instance id, or the removal below would not find its
            // controller.
            if (SDL_IsGameController(e.cdevice.which)) {
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                    controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Key k;
            if (keyForButton(e.cbutton.button, k))
                e.type == SDL_CONTROLLERBUTTONDOWN ? state_.keyDown(k) : state_.keyUp(k);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = stick(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = -stick(e.caxis.value);  // SDL: down is +
            break;
        case SDL_WINDOWEVENT:
            // Keys and buttons released while another window had focus never arrive.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The finger map has to go along with the touches state_ drops; otherwise later
                // motion would still be passed on for a finger that state_ has forgotten.
                state_.clear();
                keyW_ = keyS_ = keyA_ = keyD_ = false;
                fingers_.clear();
            }
            break;
        default:
            break;
    }
}

float SdlInput::GetAxis(const std::string& axis) const {
    float v = state_.axis(axis);
    // Sources are summed first and clamped at the end, so opposite ones cancel: the stick half up
    // with S held gives 0.5 - 1 = -0.5, while the stick half up with W held gives 1, not 1.5.
    if (axis == "Vertical") v += stickY_ + (keyW_ ? 1.0f : 0.0f) - (keyS_ ? 1.0f : 0.0f);
    else if (axis == "Horizontal") v += stickX_ + (keyD_ ? 1.0f : 0.0f) - (keyA_ ? 1.0f : 0.0f);
    return clampf(v, -1, 1);
}

bool SdlInput::touchSupported() const { return SDL_GetNumTouchDevices() > 0; }

// Opens nothing, so a haptic device counted here may still prove unable to rumble once Vibrate
// tries it.
bool SdlInput::hapticsAvailable() const {
    for (auto& [id, c] : controllers_)
        if (SDL_GameControllerHasRumble(c)) return true;
    return haptic_ != nullptr || ((subsystems_ & SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0);
}

// Counts each call, whether or not anything shakes. The first controller that accepts the rumble
// ends the call; the haptic device is only the fallback. Both run for 200 ms at about the same
// strength, as 0xC000 of 0xFFFF is roughly 0.75.
void SdlInput::Vibrate() {
    ++vibrations_;
    for (auto& [id, c] : controllers_)
        if (SDL_GameControllerRumble(c, 0xC000, 0xC000, 200) == 0) return;
    // The search runs once, so a machine without a usable device isn't probed again on every call.
    if (!hapticTried_ && (subsystems_ & SDL_INIT_HAPTIC)) {
        hapticTried_ = true;
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            haptic_ = SDL_HapticOpen(i);
            // A device that opens but can't rumble is closed and reset to null, which lets the
            // loop go on to the next one. If none will do, haptic_ stays null and nothing is
            // played.
            if (haptic_ && (SDL_HapticRumbleSupported(haptic_) != SDL_TRUE || SDL_HapticRumbleInit(haptic_) != 0)) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
    }
    if (haptic_) SDL_HapticRumblePlay(haptic_, 0.75f, 200);
}

}  // namespace zantiro
