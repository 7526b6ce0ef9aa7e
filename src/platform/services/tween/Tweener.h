// Tweener: the tweening service. Moves (world or local position) and scales (local scale) scene
// objects from their current value, or a given start, to an end value over a duration, shaped
// by an easing curve, after an optional delay; moves objects along Catmull-Rom splines; calls
// a completion callback once.
//
// One Tweener per engine, created on first use as an object named "Tweener" that survives scene
// loads. It updates its tweens late in the frame's Update pass (execution order 10000), so a tween
// started in Start or Update shows its first value in that frame's rendering. Durations count
// from the frame the tween was started in; at the end the exact end value is set. A tween whose
// object is destroyed ends silently.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/services/tween/CatmullRomPath.h"
#include "platform/services/tween/Ease.h"
#include "platform/services/tween/Tween.h"

namespace zantiro {

class Engine;

class Tweener : public Component {
public:
    static constexpr int kExecutionOrder = 10000;

    Tweener();

    static Tween move(SceneObject& obj, Vec3 to, float seconds, Ease curve = Ease::Linear);
    static Tween moveLocal(SceneObject& obj, Vec3 to, float seconds, Ease curve = Ease::Linear);
    static Tween scale(SceneObject& obj, Vec3 to, float seconds, Ease curve = Ease::Linear);
    // Along a spline through `points` (see CatmullRomPath: the first and last only shape the
    // ends), in world or local coordinates. Throws std::invalid_argument with fewer than 4 points.
    static Tween moveSpline(SceneObject& obj, std::vector<Vec3> points, float seconds, Ease curve = Ease::Linear);
    static Tween moveSplineLocal(SceneObject& obj, std::vector<Vec3> points, float seconds,
                                 Ease curve = Ease::Linear);
    // Ends every tween of `obj` where it is, without callbacks; returns how many.
    static int cancel(SceneObject& obj);
    static bool isTweening(const SceneObject& obj);

    // The engine's Tweener, created on first use.
    static Tweener& of(Engine& engine);
    size_t activeCount() const;

    void Update() override;

private:
    friend class Tween;
    enum class Kind { Move, MoveLocal, Scale, Spline, SplineLocal };
    struct Entry {
        unsigned long long id;
        Ref<SceneObject> target;
        Kind kind;
        Vec3 from{}, to{};
        bool hasFrom = false;
        std::shared_ptr<const CatmullRomPath> path;
        float seconds = 0, delaySeconds = 0;
        Ease curve = Ease::Linear;
        bool realTime = false;
        double gameStart = 0, realStart = 0;  // the clocks when it was started
        bool begun = false;
        bool done = false;
        std::function<void()> onComplete;
    };

    static Tween start(SceneObject& obj, Kind kind, Vec3 to, std::shared_ptr<const CatmullRomPath> path,
                       float seconds, Ease curve);
    Entry* find(unsigned long long id);
    Vec3 current(SceneObject& o, Kind kind) const;
    static void apply(SceneObject& o, const Entry& e, float progress);

    std::vector<Entry> entries_;
    unsigned long long nextId_ = 1;
};

}  // namespace zantiro
