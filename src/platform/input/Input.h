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

enum class Key { Escape, Space, Return, Left, Right, Up, Down, Tab };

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
