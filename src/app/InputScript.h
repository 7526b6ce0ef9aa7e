// A scripted player for tests and bug reports (--input-script FILE): JSON lines, each one action
// at a time in seconds of real time since the start (the headless clock's in a headless run):
//   {"at": 2.5, "tap": "PLAY"}              the visible, enabled control whose text reads so
//   {"at": 3, "tap": "Canvas/Home/..."}     the control at that path
//   {"at": 4, "tap": [640, 360]}            window pixels, origin top left
//   {"at": 5, "down": [x, y]}  {"move": [x, y]}  {"up": true}   a held pointer and its drag
//   {"down": "Canvas/SwipeToBegin/Hand"}    a press held on the centre of the element at that path
//   {"at": 6, "key": "Escape"}              Escape, Return, Space, Left, Right, Up, Down, Tab, Pause
//   {"key": "Right", "hold": true}          held down until {"key": "Right", "hold": false}
//   {"pad": "A"}                            a gamepad button: A, B, X, Y, Start, Back, Left, Right,
//                                           Up, Down (the d-pad); "hold" as for keys
//   {"stick": [1, 0]}                       the left stick, -1..1 each way (up is +), until moved
//   {"at": 7, "wheel": -3}                  mouse-wheel notches (negative: towards the player)
//   {"wait": "HOME", "within": 300}         nothing, until that control shows (a run's end)
// "at" may be left out (the line follows the one before at once); "after": S runs it S seconds
// after the line before ran (a finger held that long). "within": S lets a tap wait up
// to S more seconds for its control (screens that load at their own pace). Blank lines and lines
// starting with # are skipped. A line that names no such control at its time is an error naming
// the line; the game then quits with exit code 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/input/Input.h"

namespace zantiro {

class Engine;
class Tapper;
class ScriptedInput;

class InputScript {
public:
    struct Step {
        int line = 0;
        double at = 0, within = 0, after = 0;
        enum class Kind { TapControl, Wait, TapPoint, Down, Move, Up, Key, Pad, Stick, Wheel } kind = Kind::TapControl;
        enum class Hold { Press, Down, Up } hold = Hold::Press;  // of a key or pad button
        std::string control;
        Vec2 point;  // window pixels, origin top left
        Key key = Key::Escape;
        PadButton pad = PadButton::A;
        Vec2 stick;
        float wheel = 0;
    };

    // Parses the whole file; on a fault returns nothing and says "FILE:LINE: reason" in `error`.
    static std::optional<InputScript> load(const std::string& path, std::string& error);
    static std::optional<InputScript> parse(const std::string& text, const std::string& name, std::string& error);

    // After each frame: runs the steps that are due. False once a step failed (see error()).
    bool afterFrame(Engine& engine, Tapper& tapper);
    bool done() const { return next_ >= steps_.size(); }
    const std::string& error() const { return error_; }
    const std::vector<Step>& steps() const { return steps_; }

private:
    std::string name_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    double lastRan_ = 0;  // when the step before ran
    std::string error_;
};

}  // namespace zantiro
