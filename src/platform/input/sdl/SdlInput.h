// Input from SDL: the mouse as pointer (left, right, middle buttons), fingers as touches (the
// first also drives the pointer), keys (Escape and the Android back key are "back"), game
// controllers (through padKey: A submit, B back, Start pause, d-pad as arrows; the left stick as
// the "Horizontal"/"Vertical" axes) and rumble through SDL haptics where a device has it.
//
// It owns the one SDL event pump: pollInput drains the queue, keeps what is input, and hands
// every event to the listeners (the window takes its own events from there). Positions are in
// drawable pixels with the origin at the bottom left.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"

namespace zantiro {

class SdlInput : public Input, public EngineSystem {
public:
    // `window` (optional) converts positions when an event names no window.
    explicit SdlInput(SDL_Window* window = nullptr);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void addEventListener(std::function<void(const SDL_Event&)> listener);
    void handleEvent(const SDL_Event& e);  // pollInput calls this for every event
    int vibrations() const { return vibrations_; }
    bool hapticsAvailable() const;

    // EngineSystem
    void pollInput() override;

    // Input
    bool GetMouseButtonDown(int button) const override { return state_.buttonDownThisFrame(button); }
    bool GetMouseButton(int button) const override { return state_.buttonHeld(button); }
    bool GetMouseButtonUp(int button) const override { return state_.buttonUpThisFrame(button); }
    Vec2 mousePosition() const override { return state_.pointer(); }
    int touchCount() const override { return state_.touchCount(); }
    Touch GetTouch(int index) const override { return state_.touch(index); }
    bool GetKeyDown(Key k) const override { return state_.keyDownThisFrame(k); }
    bool GetKey(Key k) const override { return state_.keyHeld(k); }
    float GetAxis(const std::string& axis) const override;
    // Events queued here are taken like the window's own (taps of --level, input scripts).
    InputState& state() { return state_; }
    float mouseWheel() const override { return state_.wheelThisFrame(); }
    bool touchSupported() const override;
    void Vibrate() override;

private:
    Vec2 toPixels(Uint32 windowId, float x, float y, bool normalized) const;
    void setLetterKey(SDL_Keycode k, bool down);
    int fingerIndex(SDL_FingerID id, bool create);

    SDL_Window* window_;
    InputState state_;
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    SDL_Haptic* haptic_ = nullptr;
    bool hapticTried_ = false;
    std::map<SDL_FingerID, int> fingers_;
    float stickX_ = 0, stickY_ = 0;
    bool keyW_ = false, keyS_ = false, keyA_ = false, keyD_ = false;
    Uint32 subsystems_ = 0;
    int vibrations_ = 0;
};

}  // namespace zantiro
