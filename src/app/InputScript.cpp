/*
 * Plays a written list of input steps into the running game. load reads the file and parse turns
 * each JSON line into a Step, refusing the whole script at the first bad line, so mistakes show
 * before anything is played. afterFrame is then called once per frame and hands at most one due
 * step to the Tapper. next_ and lastRan_ track the progress; once error_ is set, each later call
 * returns false. True means that the script is still going or has finished.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Tapper.h"
#include "platform/engine/Engine.h"

namespace zantiro {

namespace {

// Exact, case-sensitive match; "Return" and "Enter" give the same key. An unknown name gives
// nullopt, which parse reports as an error.
std::optional<Key> keyNamed(const std::string& n) {
    static const std::pair<const char*, Key> names[] = {
        {"Escape", Key::Escape}, {"Space", Key::Space}, {"Return", Key::Return}, {"Enter", Key::Return},
        {"Left", Key::Left},     {"Right", Key::Right}, {"Up", Key::Up},         {"Down", Key::Down},
        {"Tab", Key::Tab},       {"Pause", Key::Pause}};
    for (auto& [name, key] : names)
        if (n == name) return key;
    return std::nullopt;
}

// A table of its own because names overlap: "Left" is an arrow key in keyNamed but the d-pad here.
std::optional<PadButton> padNamed(const std::string& n) {
    static const std::pair<const char*, PadButton> names[] = {
        {"A", PadButton::A},       {"B", PadButton::B},           {"X", PadButton::X},
        {"Y", PadButton::Y},       {"Start", PadButton::Start},   {"Back", PadButton::Back},
        {"Left", PadButton::DpadLeft}, {"Right", PadButton::DpadRight}, {"Up", PadButton::DpadUp},
        {"Down", PadButton::DpadDown}};
    for (auto& [name, b] : names)
        if (n == name) return b;
    return std::nullopt;
}

// Accepts exactly two numbers, such as [640, 360], and leaves out unchanged otherwise, so a caller
// can go on to try another form or report the error.
bool point(const nlohmann::json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

}  // namespace

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

// On failure error holds the name, line number and reason, and the steps read so far are dropped.
// A text with no steps is valid and gives an empty script.
std::optional<InputScript> InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
    InputScript script;
    script.name_ = name;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // The latest "at" carries over to lines without one, so they become due no earlier than the
    // line before.
    double at = 0;
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Counting \r as blank lets files with Windows line ends through: their empty lines still
        // hold that character.
        const size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#') continue;
        nlohmann::json j;
        try {
            // The throwing form of parse is used here because its message goes into the error
            // text.
            j = nlohmann::json::parse(raw);
        } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number out of range (1e400)
            return fail(std::string("not a JSON line (") + e.what() + ")");
        }
        if (!j.is_object()) return fail("expected an object such as {\"at\": 2, \"tap\": \"PLAY\"}");
        Step s;
        s.line = lineNo;
        if (j.contains("at")) {
            if (!j["at"].is_number() || j["at"].get<double>() < 0) return fail("\"at\" must be seconds, 0 or more");
            // Equal times are fine, but 3 after a 5 is refused: steps run strictly in file order,
            // so the earlier time could not be kept.
            if (j["at"].get<double>() < at) return fail("\"at\" goes back in time (the lines run in order)");
            at = j["at"].get<double>();
        }
        s.at = at;
        if (j.contains("after")) {
            if (!j["after"].is_number() || j["after"].get<double>() < 0) return fail("\"after\" must be seconds");
            s.after = j["after"].get<double>();
        }
        if (j.contains("within")) {
            if (!j["within"].is_number() || j["within"].get<double>() < 0) return fail("\"within\" must be seconds");
            s.within = j["within"].get<double>();
        }
        int actions = 0;
        for (const char* k : {"tap", "wait", "down", "move", "up", "key", "pad", "stick", "wheel"})
            actions += j.contains(k) ? 1 : 0;
        // The chain of branches below relies on this: with two actions on a line, the first branch
        // would win and the other would be silently lost.
        if (actions != 1) return fail("expected exactly one of tap, wait, down, move, up, key, pad, stick, wheel");
        if (j.contains("hold")) {
            if (!j["hold"].is_boolean() || !(j.contains("key") || j.contains("pad")))
                return fail("\"hold\" takes true or false, on a key or pad line");
            s.hold = j["hold"].get<bool>() ? Step::Hold::Down : Step::Hold::Up;
        }
        if (j.contains("tap")) {
            if (j["tap"].is_string() && !j["tap"].get<std::string>().empty()) {
                s.kind = Step::Kind::TapControl;
                s.control = j["tap"].get<std::string>();
            } else if (point(j["tap"], s.point)) {
                s.kind = Step::Kind::TapPoint;
            } else {
                return fail("\"tap\" takes a label, a path or [x, y] window pixels");
            }
        } else if (j.contains("wait")) {
            if (!j["wait"].is_string() || j["wait"].get<std::string>().empty())
                return fail("\"wait\" takes a control's label or path");
            s.kind = Step::Kind::Wait;
            s.control = j["wait"].get<std::string>();
        } else if (j.contains("down") || j.contains("move")) {
            const bool down = j.contains("down");
            s.kind = down ? Step::Kind::Down : Step::Kind::Move;
            // This at is the position and hides the running time of the same name. A string is
            // taken for "down" only; "move" needs a point.
            const nlohmann::json& at = j[down ? "down" : "move"];
            // A press may also land on an element named by its path (the same spot in any window shape).
            if (down && at.is_string() && !at.get<std::string>().empty())
                s.control = at.get<std::string>();
            else if (!point(at, s.point))
                return fail(down ? "expected [x, y] window pixels or an element's path" : "expected [x, y] window pixels");
        } else if (j.contains("up")) {
            if (j["up"] != true) return fail("\"up\" takes true");
            s.kind = Step::Kind::Up;
        } else if (j.contains("key")) {
            auto k = j["key"].is_string() ? keyNamed(j["key"].get<std::string>()) : std::nullopt;
            if (!k) return fail("unknown key (Escape, Return, Space, Left, Right, Up, Down, Tab, Pause)");
            s.kind = Step::Kind::Key;
            s.key = *k;
        } else if (j.contains("pad")) {
            auto b = j["pad"].is_string() ? padNamed(j["pad"].get<std::string>()) : std::nullopt;
            if (!b) return fail("unknown pad button (A, B, X, Y, Start, Back, Left, Right, Up, Down)");
            s.kind = Step::Kind::Pad;
            s.pad = *b;
        } else if (j.contains("stick")) {
            if (!point(j["stick"], s.stick) || std::fabs(s.stick.x) > 1 || std::fabs(s.stick.y) > 1)
                return fail("\"stick\" takes [x, y], each -1..1");
            s.kind = Step::Kind::Stick;
        } else {
            // No test for the key is needed: exactly one action is present and the other eight
            // have been ruled out.
            if (!j["wheel"].is_number()) return fail("\"wheel\" takes a number of notches");
            s.kind = Step::Kind::Wheel;
            s.wheel = j["wheel"].get<float>();
        }
        script.steps_.push_back(std::move(s));
    }
    return script;
}

// Returning true without advancing next_ means the same step is looked at again next frame. The
// step waits while the tapper is busy, even if its time has come.
bool InputScript::afterFrame(Engine& engine, Tapper& tapper) {
    if (!error_.empty()) return false;
    const double now = engine.unscaledTime();
    // One step per frame at most, so a tap's press and release are their own frames.
    if (next_ >= steps_.size() || tapper.busy()) return true;
    const Step& s = steps_[next_];
    // Due at its time, or that long after the line before ran; "within" counts from then.
    const double due = std::max(s.at, lastRan_ + s.after);
    if (now < due) return true;
    switch (s.kind) {
        case Step::Kind::TapControl: {
            std::string why;
            if (!tapper.tap(s.control, &why)) {
                // A failed tap is tried again each frame until within has passed since due. With
                // within at 0 the first failure is final.
                if (now < due + s.within) return true;  // allowed to wait for it
                error_ = name_ + ":" + std::to_string(s.line) + ": at " + std::to_string(now) + " s: " + why;
                return false;
            }
            break;
        }
        case Step::Kind::Wait: {
            std::string why;
            // Uses find, not tap: the step passes once the control is there, without pressing it.
            if (!tapper.find(s.control, &why)) {
                if (now < due + s.within) return true;
                error_ = name_ + ":" + std::to_string(s.line) + ": at " + std::to_string(now) + " s: " + why;
                return false;
            }
            break;
        }
        case Step::Kind::TapPoint: tapper.tapAt(tapper.fromWindow(s.point)); break;
        case Step::Kind::Down:
            if (s.control.empty()) {
                tapper.down(tapper.fromWindow(s.point));
            } else {
                const UiRect r = tapper.rectOf(s.control);
                // An empty rectangle counts as not shown. Written as a negated test, it also
                // catches NaN corners, for which the comparisons are false.
                if (!(r.x0 < r.x1 && r.y0 < r.y1)) {
                    if (now < due + s.within) return true;
                    error_ = name_ + ":" + std::to_string(s.line) + ": at " + std::to_string(now) + " s: '" +
                             s.control + "' is not shown";
                    return false;
                }
                // Presses the middle: x from 100 to 300 and y from 40 to 80 give (200, 60). Unlike
                // a written point, it is passed on without fromWindow.
                tapper.down({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
            }
            break;
        case Step::Kind::Move: tapper.move(tapper.fromWindow(s.point)); break;
        case Step::Kind::Up: tapper.up(); break;
        case Step::Kind::Key:
            // Without "hold" the key is pressed as one action; with it, this step only presses or
            // only releases, and a later line has to do the other half.
            if (s.hold == Step::Hold::Press) tapper.key(s.key);
            else tapper.keyHold(s.key, s.hold == Step::Hold::Down);
            break;
        case Step::Kind::Pad:
            if (s.hold == Step::Hold::Press) tapper.pad(s.pad);
            else tapper.padHold(s.pad, s.hold == Step::Hold::Down);
            break;
        case Step::Kind::Stick: tapper.stick(s.stick); break;
        case Step::Kind::Wheel: tapper.wheel(s.wheel); break;
    }
    ++next_;
    // The time the step really ran, not when it was due, so a step that had to wait pushes back
    // the "after" of the next one.
    lastRan_ = now;
    return true;
}

}  // namespace zantiro
