// A handle to a running tween, for chaining its options right after starting it:
//
//   Tweener::move(coin, target, 0.3f).onComplete([this] { GameOver(); });
//   Tweener::scale(coin, {0.2f, 0.2f, 0.2f}, 0.3f, Ease::InOutSine).from({3, 3, 3});
//
// Options set in the frame the tween starts take effect from its first update. A handle whose
// tween has ended (or whose Tweener is gone) ignores every call.
#pragma once

#include <functional>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/services/tween/Ease.h"

namespace zantiro {

class Tweener;

class Tween {
public:
    Tween() = default;

    Tween& delay(float seconds);
    Tween& ease(Ease curve);
    // Start value instead of the object's value when the tween begins (after its delay).
    // Spline moves ignore it: they start at their path's start.
    Tween& from(Vec3 start);
    // Real time runs on while the time scale is 0; game time (the default) freezes with it.
    Tween& realTime(bool on = true);
    // Called once when the tween reaches its end; never when cancelled or when its object goes.
    Tween& onComplete(std::function<void()> fn);
    void cancel();  // ends it where it is, without the callback
    bool active() const;
    unsigned long long id() const { return id_; }

private:
    friend class Tweener;
    Tween(Tweener& owner, unsigned long long id);
    Ref<Tweener> owner_;
    unsigned long long id_ = 0;
};

}  // namespace zantiro
