/*
 * Turns names and points into pointer, key and gamepad events queued on the shared input state, so
 * a scripted tap takes the same route as a real one. Name lookups search a fresh snapshot of the
 * laid-out controls, and a match supplies the centre to press. Presses are logged with what lies
 * under the point before they are queued; moves, releases, keys and pad input are not logged.
 */
#include "app/Tapper.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputState.h"

namespace zantiro {

namespace {

// toupper is undefined for negative values, hence the cast to unsigned char. Folding goes byte by
// byte, so multi-byte letters are not matched across case.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Tapper::Tapper(Engine& engine, InputState& input, UiSystem& ui, std::string by)
    : engine_(engine), input_(input), ui_(ui), by_(std::move(by)) {}

// Refills controls_, so a pointer returned earlier by find() must not be used after another call
// to this or to find().
const std::vector<UiSystem::Control>& Tapper::controls() {
    ui_.relayout();
    controls_ = ui_.controls();
    return controls_;
}

const UiSystem::Control* Tapper::find(const std::string& name, std::string* error) {
    controls();
    // A slash marks a path, which must match exactly, case included.
    if (name.find('/') != std::string::npos) {
        for (const auto& c : controls_)
            if (c.path == name) return &c;
        if (error) *error = "no visible, enabled control at the path '" + name + "'";
        return nullptr;
    }
    const std::string want = upper(name);
    std::vector<const UiSystem::Control*> whole, part;
    for (const auto& c : controls_) {
        if (upper(c.label) == want) whole.push_back(&c);
        else if (std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& t) { return upper(t) == want; }))
            part.push_back(&c);
    }
    // With one control reading "PLAY" and another "PLAY LEVEL 2" that holds a separate text
    // "PLAY", the first wins. Partial matches count only when no whole label matches.
    const auto& pick = whole.empty() ? part : whole;
    if (pick.size() == 1) return pick.front();
    if (error) {
        if (pick.empty()) {
            *error = "no visible, enabled control reads '" + name + "'; there are:";
            for (const auto& c : controls_) *error += " [" + c.label + "] " + c.path + ";";
        } else {
            *error = "'" + name + "' names " + std::to_string(pick.size()) + " controls (tap one by its path):";
            for (const auto* c : pick) *error += " " + c->path;
        }
    }
    return nullptr;
}

bool Tapper::tap(const std::string& name, std::string* error) {
    const UiSystem::Control* c = find(name, error);
    if (!c) return false;
    tapAt(c->centre);
    return true;
}

void Tapper::tapAt(Vec2 p) {
    // Logged first, so the entry describes the layout the press was aimed at.
    logLanding("tap", p);
    pointer_ = p;
    input_.pointerMove(p);
    input_.buttonDown(0, p);
    input_.buttonUp(0, p);
}

void Tapper::down(Vec2 p) {
    logLanding("down", p);
    pointer_ = p;
    input_.pointerMove(p);
    input_.buttonDown(0, p);
}

void Tapper::move(Vec2 p) {
    pointer_ = p;
    input_.pointerMove(p);
}

void Tapper::up() { input_.buttonUp(0); }

void Tapper::key(Key k) {
    input_.keyDown(k);
    input_.keyUp(k);
}

void Tapper::keyHold(Key k, bool down) { down ? input_.keyDown(k) : input_.keyUp(k); }

void Tapper::pad(PadButton b) {
    input_.padDown(b);
    input_.padUp(b);
}

void Tapper::padHold(PadButton b, bool down) { down ? input_.padDown(b) : input_.padUp(b); }

void Tapper::stick(Vec2 v) { input_.padStick(v); }

void Tapper::wheel(float notches) { input_.wheel(notches); }

UiRect Tapper::rectOf(const std::string& path) {
    ui_.relayout();
    SceneObject* o = engine_.Find(path);
    return o ? ui_.screenRect(*o) : UiRect{};
}

bool Tapper::busy() const { return input_.anyQueued(); }

// The flip is its own inverse: at height 720, y 100 becomes 620 and 620 becomes 100.
Vec2 Tapper::fromWindow(Vec2 w) const { return {w.x, static_cast<float>(engine_.screenHeight) - w.y}; }
Vec2 Tapper::toWindow(Vec2 p) const { return {p.x, static_cast<float>(engine_.screenHeight) - p.y}; }

void Tapper::logLanding(const char* kind, Vec2 p) {
    ui_.relayout();
    const UiSystem::Landing l = ui_.landingAt(p);
    // The button is preferred to the element under the point; with neither, path and label are
    // logged empty.
    const SceneObject* o = l.button ? l.button : l.element;
    std::string label;
    if (o)
        for (const std::string& t : ui_.visibleTexts(*o)) label += (label.empty() ? "" : " ") + t;
    log(kind, p, o ? UiSystem::pathOf(*o) : std::string(), label);
}

void Tapper::log(const char* kind, Vec2 p, const std::string& path, const std::string& label) {
    const Vec2 w = toWindow(p);
    nlohmann::json e{{"event", "tap"}, {"gesture", kind}, {"path", path}, {"label", label}, {"by", by_},
                     {"x", static_cast<int>(w.x)}, {"y", static_cast<int>(w.y)}};
    Log::event(std::move(e));
}

}  // namespace zantiro
