// Player input as the game reads it each frame: pointer (mouse or primary finger), touches, keys,
// the "Vertical" axis. Backends: sdl/ (window events) and scripted/ (tests, autopilot).
#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace zantiro {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, origin bottom-left (as the game's screen maths expects)
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Pause: the gamepad's Start (and the keyboard's P or Pause), which opens the pause menu in a run.
enum class Key { Escape, Space, Return, Left, Right, Up, Down, Tab, Pause };

// The gamepad's buttons as the game reads them: each stands for a key (padKey), so menus and the
// run answer a pad exactly as they answer the keys; the left stick is the "Horizontal" and
// "Vertical" axes. Both the window backend and scripted input map pads through padKey.
enum class PadButton { A, B, X, Y, Start, Back, DpadLeft, DpadRight, DpadUp, DpadDown };

inline bool padKey(PadButton b, Key& out) {
    switch (b) {
        case PadButton::A: out = Key::Return; return true;
        case PadButton::B:
        case PadButton::Back: out = Key::Escape; return true;
        case PadButton::Start: out = Key::Pause; return true;
        case PadButton::DpadLeft: out = Key::Left; return true;
        case PadButton::DpadRight: out = Key::Right; return true;
        case PadButton::DpadUp: out = Key::Up; return true;
        case PadButton::DpadDown: out = Key::Down; return true;
        case PadButton::X:
        case PadButton::Y: return false;
    }
    return false;
}

class Input {
public:
    virtual ~Input() = default;
    // Pointer button 0 (mouse left or the first finger). Down/Up are true only in that frame.
    virtual bool GetMouseButtonDown(int button) const = 0;
    virtual bool GetMouseButton(int button) const = 0;
    virtual bool GetMouseButtonUp(int button) const = 0;
    virtual Vec2 mousePosition() const = 0;  // pixels, origin bottom-left
    virtual int touchCount() const = 0;
    virtual Touch GetTouch(int index) const = 0;
    virtual bool GetKeyDown(Key k) const = 0;
    virtual bool GetKey(Key k) const = 0;
    virtual float GetAxis(const std::string& axis) const = 0;  // "Vertical", "Horizontal": -1..1
    // Mouse-wheel notches this frame (positive: away from the player, as a page moves up).
    virtual float mouseWheel() const = 0;
    virtual bool touchSupported() const = 0;
    virtual void Vibrate() = 0;  // no-op where the device has none
};

}  // namespace zantiro
