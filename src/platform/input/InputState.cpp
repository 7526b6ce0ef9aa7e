/*
 * Turns events that arrive at arbitrary times into flags that hold for one frame. The event
 * methods only append to queue_; beginFrame clears the previous frame's flags, ages the fingers,
 * then walks the queue once in arrival order and offers apply each event that nothing holds back.
 * An event that apply refuses stays queued and blocks its channel. Button 0 is shared state,
 * written by mouse events and by the driving finger, so those two are also ordered against each
 * other.
 */
#include "platform/input/InputState.h"

#include <algorithm>

namespace zantiro {

void InputState::buttonDown(int b, Vec2 p) { queue_.push_back({Kind::ButtonDown, b, p, {}, 0}); }
void InputState::buttonUp(int b, Vec2 p) { queue_.push_back({Kind::ButtonUp, b, p, {}, 0}); }
// Earlier events may still be queued, so the position is left open: with keepPos set, apply leaves
// pointer_ where those events put it and ignores the blank pos.
void InputState::buttonUp(int b) {
    Ev e{Kind::ButtonUp, b, {}, {}, 0};
    e.keepPos = true;
    queue_.push_back(e);
}
// The finger's own last position stands: a begin at (5, 5), a move to (9, 5) and this call end the
// touch at (9, 5).
void InputState::touchEnd(int id) {
    Ev e{Kind::TouchEnd, id, {}, {}, 0};
    e.keepPos = true;
    queue_.push_back(e);
}
void InputState::pointerMove(Vec2 p) { queue_.push_back({Kind::Move, 0, p, {}, 0}); }
void InputState::touchBegin(int id, Vec2 p) { queue_.push_back({Kind::TouchBegin, id, p, {}, 0}); }
void InputState::touchMove(int id, Vec2 p) { queue_.push_back({Kind::TouchMove, id, p, {}, 0}); }
void InputState::touchEnd(int id, Vec2 p, bool canceled) {
    queue_.push_back({canceled ? Kind::TouchCancel : Kind::TouchEnd, id, p, {}, 0});
}
void InputState::keyDown(Key k) { queue_.push_back({Kind::KeyDown, idx(k), {}, {}, 0}); }
void InputState::keyUp(Key k) { queue_.push_back({Kind::KeyUp, idx(k), {}, {}, 0}); }
void InputState::setAxis(const std::string& name, float v) { queue_.push_back({Kind::Axis, 0, {}, name, v}); }

// Held buttons and keys are dropped without an Up flag. A release that arrives later finds nothing
// held, or no such finger, and apply consumes it without effect.
void InputState::clear() {
    queue_.clear();
    held_ = down_ = up_ = {};
    keyHeld_ = keyDown_ = {};
    touches_.clear();
    pointerFinger_ = -1;
    axes_.clear();
}

void InputState::beginFrame() {
    down_ = up_ = changed_ = {};
    wheel_ = wheelQueued_;
    wheelQueued_ = 0;
    keyDown_ = keyChanged_ = {};
    // Fingers that ended last frame are gone; the rest hold still until they move.
    std::erase_if(touches_, [](const Finger& f) {
        return f.t.phase == TouchPhase::Ended || f.t.phase == TouchPhase::Canceled;
    });
    for (Finger& f : touches_) {
        f.t.phase = TouchPhase::Stationary;
        // Saved before the queue is applied, since the delta is measured from here: moves from 10
        // to 14 to 20 in one frame give a single delta of 10.
        f.lastFramePos = f.t.position;
        f.t.deltaPosition = {};
        f.changed = false;
    }
    // An event that must wait holds back the later events of its own button, finger or key
    // (so their order stays), not the others.
    std::vector<long> blocked;
    // Buttons and pointer moves share channel 0, so a move queued behind a waiting release can't
    // shift the pointer before that release is applied. Fingers start at 1000, the valid keys take
    // -1 to -8 and axes -1000, which keeps the groups apart.
    auto channel = [](const Ev& e) -> long {
        switch (e.kind) {
            case Kind::ButtonDown: case Kind::ButtonUp: case Kind::Move: return 0;
            case Kind::TouchBegin: case Kind::TouchMove: case Kind::TouchEnd: case Kind::TouchCancel:
                return 1000 + e.id;
            case Kind::KeyDown: case Kind::KeyUp: return -1 - e.id;
            case Kind::Axis: return -1000;
        }
        return 0;
    };
    auto isBlocked = [&](long c) { return std::find(blocked.begin(), blocked.end(), c) != blocked.end(); };
    for (auto it = queue_.begin(); it != queue_.end();) {
        long c = channel(*it);
        // A finger that begins may take button 0 and the driving finger already has it, so their
        // events also wait on channel 0 and block it when refused. This is read before apply,
        // which may reset pointerFinger_.
        bool touchesPointer = c >= 1000 && (it->kind == Kind::TouchBegin || it->id == pointerFinger_);
        if (isBlocked(c) || (touchesPointer && isBlocked(0))) {
            ++it;
            continue;
        }
        if (apply(*it)) {
            it = queue_.erase(it);
        } else {
            // Press, release, press in one batch takes three frames: the release is refused in the
            // first, and the second press waits behind it and is itself refused in the second.
            blocked.push_back(c);
            if (touchesPointer) blocked.push_back(0);
            ++it;
        }
    }
    for (Finger& f : touches_) f.t.deltaPosition = f.t.phase == TouchPhase::Began ? Vec2{} : f.t.position - f.lastFramePos;
}

// True means the event is finished with, even if it had no effect, as with an invalid button or an
// unknown finger; false keeps it queued.
bool InputState::apply(const Ev& e) {
    auto finger = [&](int id) -> Finger* {
        for (Finger& f : touches_)
            if (f.t.fingerId == id) return &f;
        return nullptr;
    };
    switch (e.kind) {
        case Kind::ButtonDown:
        case Kind::ButtonUp: {
            if (!valid(e.id)) return true;
            bool press = e.kind == Kind::ButtonDown;
            if (held_[e.id] == press) return true;  // already so: nothing to change
            // Comes after the duplicate test, so a repeated press is consumed at once and only a
            // real second change waits.
            if (changed_[e.id]) return false;
            changed_[e.id] = true;
            held_[e.id] = press;
            (press ? down_ : up_)[e.id] = true;
            if (!e.keepPos) pointer_ = e.pos;
            return true;
        }
        case Kind::Move:
            pointer_ = e.pos;
            return true;
        case Kind::TouchBegin: {
            if (finger(e.id)) return true;
            bool drivesPointer = touches_.empty() && !held_[0];
            // Refused before anything is stored, so the retry in the next frame starts afresh.
            if (drivesPointer && changed_[0]) return false;
            Finger f;
            f.t.fingerId = e.id;
            f.t.position = f.lastFramePos = e.pos;
            f.t.phase = TouchPhase::Began;
            f.changed = true;
            touches_.push_back(f);
            if (drivesPointer) {
                pointerFinger_ = e.id;
                changed_[0] = held_[0] = down_[0] = true;
                pointer_ = e.pos;
            }
            return true;
        }
        case Kind::TouchMove: {
            Finger* f = finger(e.id);
            if (!f || f->t.phase == TouchPhase::Ended || f->t.phase == TouchPhase::Canceled) return true;
            f->t.position = e.pos;
            // A finger that lands and moves in one frame keeps Began, and beginFrame then gives it
            // a zero delta.
            if (f->t.phase == TouchPhase::Stationary) f->t.phase = TouchPhase::Moved;
            if (pointerFinger_ == e.id) pointer_ = e.pos;
            return true;
        }
        case Kind::TouchEnd:
        case Kind::TouchCancel: {
            Finger* f = finger(e.id);
            if (!f) return true;
            if (f->changed) return false;
            f->changed = true;
            if (!e.keepPos) f->t.position = e.pos;
            f->t.phase = e.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
            if (pointerFinger_ == e.id) {
                if (changed_[0]) return false;
                pointerFinger_ = -1;
                changed_[0] = up_[0] = true;
                held_[0] = false;
                pointer_ = f->t.position;
            }
            return true;
        }
        case Kind::KeyDown:
        case Kind::KeyUp: {
            if (e.id < 0 || e.id >= kKeys) return true;
            bool press = e.kind == Kind::KeyDown;
            if (keyHeld_[e.id] == press) return true;
            if (keyChanged_[e.id]) return false;
            keyChanged_[e.id] = true;
            keyHeld_[e.id] = press;
            if (press) keyDown_[e.id] = true;
            return true;
        }
        case Kind::Axis:
            axes_[e.axis] = e.value;
            return true;
    }
    return true;
}

// The index is a place in touches_, not a finger id, and places shift when beginFrame drops ended
// fingers. Out of range gives a default Touch.
Touch InputState::touch(int index) const {
    if (index < 0 || index >= static_cast<int>(touches_.size())) return {};
    return touches_[static_cast<size_t>(index)].t;
}

// An axis never set counts as 0. With "Vertical" set to 0.5 and Up held the sum is 1.5, returned
// as 1; Up and Down together cancel out.
float InputState::axis(const std::string& name) const {
    float v = 0;
    if (auto it = axes_.find(name); it != axes_.end()) v = it->second;
    if (name == "Vertical") v += (keyHeld(Key::Up) ? 1.0f : 0.0f) - (keyHeld(Key::Down) ? 1.0f : 0.0f);
    else if (name == "Horizontal") v += (keyHeld(Key::Right) ? 1.0f : 0.0f) - (keyHeld(Key::Left) ? 1.0f : 0.0f);
    return clampf(v, -1, 1);
}

}  // namespace zantiro
