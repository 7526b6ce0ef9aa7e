// Taps as a person makes them: the pointer goes down on a control's centre and comes up there in
// the next frame, and the interface's own hit-testing decides what is clicked. A control is named
// by its visible text in the current language ("PLAY") or by its path ("Canvas/Home/..."); only
// visible, enabled controls that a tap would reach count. Every tap is logged as
// {"event":"tap","gesture":"tap","path":...,"label":...,"by":...,"x":...,"y":...} (window pixels,
// origin top left); a press that is held (a drag, the hold-to-play touch) logs gesture "down".
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace zantiro {

class Engine;
class InputState;

class Tapper {
public:
    // `input`: the state of the input backend in use; taps queue into it like its own events.
    Tapper(Engine& engine, InputState& input, UiSystem& ui, std::string by);

    // The control `name` stands for now (label or path), or null with the reason in `error`.
    // A label matches a control whose whole visible text, or one of its texts, reads so (case
    // does not matter); among several, the one whose whole text reads so wins; a tie is an error.
    const UiSystem::Control* find(const std::string& name, std::string* error = nullptr);
    bool shown(const std::string& name) { return find(name) != nullptr; }
    // Taps the control; false (and the reason) when there is none.
    bool tap(const std::string& name, std::string* error = nullptr);
    // A tap at a point, pixels with the origin at the bottom left.
    void tapAt(Vec2 p);
    // Pointer steps of a drag or a hold, logged like taps (a press lands on something too).
    void down(Vec2 p);
    void move(Vec2 p);
    void up();
    void key(Key k);
    void keyHold(Key k, bool down);  // down stays held until the matching up
    // A gamepad: a button pressed and let go, held or let go, and the left stick's position.
    void pad(PadButton b);
    void padHold(PadButton b, bool down);
    void stick(Vec2 v);
    void wheel(float notches);
    // True while a queued press or release has not reached a frame yet.
    bool busy() const;
    const std::vector<UiSystem::Control>& controls();  // as now laid out
    // Where the object at `path` is drawn now (pixels, origin bottom left); empty when not shown.
    UiRect rectOf(const std::string& path);

    // Window pixels (origin top left) to the input's pixels (origin bottom left) and back.
    Vec2 fromWindow(Vec2 w) const;
    Vec2 toWindow(Vec2 p) const;

private:
    void log(const char* kind, Vec2 p, const std::string& path, const std::string& label);
    void logLanding(const char* kind, Vec2 p);

    Engine& engine_;
    InputState& input_;
    UiSystem& ui_;
    std::string by_;
    std::vector<UiSystem::Control> controls_;
    Vec2 pointer_;
};

}  // namespace zantiro
