// Input driven by code: tests and the autopilot. Calls between frames are queued and take effect
// at the next pollInput (the first thing in a frame); Down and Up flags then hold for exactly
// that frame. Positions are pixels with the origin at the bottom left.
#pragma once

#include <string>

#include "platform/engine/EngineSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"

namespace zantiro {

class ScriptedInput : public Input, public EngineSystem {
public:
    void pointerDown(Vec2 pos, int button = 0) { state_.buttonDown(button, pos); }
    void pointerMove(Vec2 pos) { state_.pointerMove(pos); }
    void pointerUp(int button = 0) { state_.buttonUp(button); }
    void pointerUp(Vec2 pos, int button = 0) { state_.buttonUp(button, pos); }
    void touchBegin(int fingerId, Vec2 pos) { state_.touchBegin(fingerId, pos); }
    void touchMove(int fingerId, Vec2 pos) { state_.touchMove(fingerId, pos); }
    void touchEnd(int fingerId, Vec2 pos) { state_.touchEnd(fingerId, pos); }
    void touchEnd(int fingerId) { state_.touchEnd(fingerId); }  // where it is by then
    void keyDown(Key k) { state_.keyDown(k); }
    void keyUp(Key k) { state_.keyUp(k); }
    void keyPress(Key k) {  // down in the next frame, up in the one after
        state_.keyDown(k);
        state_.keyUp(k);
    }
    void axis(const std::string& name, float value) { state_.setAxis(name, value); }
    void wheel(float notches) { state_.wheel(notches); }
    void setTouchSupported(bool on) { touchSupported_ = on; }
    int vibrations() const { return vibrations_; }
    bool pending() const { return state_.anyQueued(); }
    // Events queued here are taken like the calls above (taps, scripts).
    InputState& state() { return state_; }

    // EngineSystem
    void pollInput() override { state_.beginFrame(); }

    // Input
    bool GetMouseButtonDown(int button) const override { return state_.buttonDownThisFrame(button); }
    bool GetMouseButton(int button) const override { return state_.buttonHeld(button); }
    bool GetMouseButtonUp(int button) const override { return state_.buttonUpThisFrame(button); }
    Vec2 mousePosition() const override { return state_.pointer(); }
    int touchCount() const override { return state_.touchCount(); }
    Touch GetTouch(int index) const override { return state_.touch(index); }
    bool GetKeyDown(Key k) const override { return state_.keyDownThisFrame(k); }
    bool GetKey(Key k) const override { return state_.keyHeld(k); }
    float GetAxis(const std::string& axis) const override { return state_.axis(axis); }
    float mouseWheel() const override { return state_.wheelThisFrame(); }
    bool touchSupported() const override { return touchSupported_; }
    void Vibrate() override { ++vibrations_; }

private:
    InputState state_;
    bool touchSupported_ = false;
    int vibrations_ = 0;
};

}  // namespace zantiro
