// The per-frame input state both backends share. Events are queued as they arrive and applied
// at the start of the next frame (beginFrame), so a frame sees one consistent picture: Down and
// Up flags are true for exactly that frame. A button, key or finger changes at most once per
// frame; a later change waits for the next frame, so a press and release that arrive together
// still show as a Down frame followed by an Up frame.
// The first finger on the screen also drives pointer button 0, as on a phone.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace zantiro {

class InputState {
public:
    static constexpr int kButtons = 3;
    static constexpr int kKeys = 9;

    // ---- events (applied at the next beginFrame)
    void buttonDown(int button, Vec2 pos);
    void buttonUp(int button, Vec2 pos);
    void buttonUp(int button);  // where the pointer is by then
    void pointerMove(Vec2 pos);
    void touchBegin(int id, Vec2 pos);
    void touchMove(int id, Vec2 pos);
    void touchEnd(int id, Vec2 pos, bool canceled = false);
    void touchEnd(int id);  // where the finger is by then
    void keyDown(Key k);
    void keyUp(Key k);
    void setAxis(const std::string& name, float value);  // held until set again
    // A gamepad's button as its key (padKey); the left stick as the two axes, -1..1 (up is +).
    void padDown(PadButton b) {
        if (Key k; padKey(b, k)) keyDown(k);
    }
    void padUp(PadButton b) {
        if (Key k; padKey(b, k)) keyUp(k);
    }
    void padStick(Vec2 v) {
        setAxis("Horizontal", v.x);
        setAxis("Vertical", v.y);
    }
    void wheel(float notches) { wheelQueued_ += notches; }  // summed into the next frame

    void beginFrame();
    void clear();  // drops everything held and queued (focus loss)

    // ---- queries, as Input defines them
    bool buttonDownThisFrame(int b) const { return valid(b) && down_[b]; }
    bool buttonHeld(int b) const { return valid(b) && held_[b]; }
    bool buttonUpThisFrame(int b) const { return valid(b) && up_[b]; }
    Vec2 pointer() const { return pointer_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch touch(int index) const;
    bool keyDownThisFrame(Key k) const { return keyDown_[idx(k)]; }
    bool keyHeld(Key k) const { return keyHeld_[idx(k)]; }
    float axis(const std::string& name) const;  // keys and set axes together, clamped to -1..1
    float wheelThisFrame() const { return wheel_; }
    bool anyQueued() const { return !queue_.empty(); }

private:
    enum class Kind { ButtonDown, ButtonUp, Move, TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp, Axis };
    struct Ev {
        Kind kind;
        int id = 0;  // button, finger or key
        Vec2 pos;
        std::string axis;
        float value = 0;
        bool keepPos = false;  // the event happens wherever the pointer or finger is then
    };
    static bool valid(int b) { return b >= 0 && b < kButtons; }
    static int idx(Key k) { return static_cast<int>(k); }
    bool apply(const Ev& e);  // false: it must wait for the next frame

    std::deque<Ev> queue_;
    std::array<bool, kButtons> held_{}, down_{}, up_{}, changed_{};
    Vec2 pointer_;
    std::array<bool, kKeys> keyHeld_{}, keyDown_{}, keyChanged_{};
    struct Finger {
        Touch t;
        Vec2 lastFramePos;
        bool changed = false;
    };
    std::vector<Finger> touches_;
    int pointerFinger_ = -1;  // the finger driving button 0, or -1
    std::map<std::string, float> axes_;
    float wheel_ = 0, wheelQueued_ = 0;
};

}  // namespace zantiro
