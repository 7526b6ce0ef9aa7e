/*
 * Runs timed moves of an object's local position as routines on one shared component. Both public
 * calls wrap the subject in a Ref and start a routine, and the two processes differ only in the
 * position formula they pass to animateLocal. That template owns the clock, the check that the
 * subject still exists and the final snap to the target.
 */
#include "player/Animate.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace zantiro {

Animate& Animate::Instance() {
    if (!_instance) {
        Engine& e = Engine::current();
        Animate* found = e.FindObjectOfType<Animate>(true);
        if (!found) {
            SceneObject* o = e.CreateObject("Animate");
            found = o->AddComponent<Animate>();
            o->DontDestroyOnLoad();
        }
        _instance = Ref<Animate>(found);
    }
    return *_instance;
}

void Animate::MoveTo(Transform& subject, Vec3 target, float timeLength, const AnimationCurveXYZ& curveXYZ) {
    StartRoutine(AnimateProcess(subject.gameObject().ref(), target, timeLength, curveXYZ));
}

void Animate::MoveToPathDemo(Transform& subject, Vec3 target, Vec3 factor, float timeLength,
                             const AnimationCurveXYZ& curveXYZ) {
    StartRoutine(AnimateProcessPath(subject.gameObject().ref(), target, factor, timeLength, curveXYZ));
}

namespace {

// Moves `subject` from where it is to `target` over `timeLength` of game time; `at(from, u)` gives
// the position at fraction u. The last frame lands exactly on the target.
template <class At>
Routine animateLocal(Ref<SceneObject> subject, Vec3 target, float timeLength, At at) {
    const double t0 = Time::time();
    SceneObject* s = subject.get();
    if (!s) co_return;
    // Read once, before the first write: u is a fraction of the whole path, so a start re-read
    // each frame would compound the motion.
    const Vec3 from = s->transform().localPosition();
    for (;;) {
        // Looked up again after each wait, since the object may have gone in between; the move
        // then just ends.
        s = subject.get();
        if (!s) co_return;
        const float e = static_cast<float>(Time::time() - t0);
        // The negated test also catches a NaN length. At e equal to timeLength the formula still
        // runs, with u = 1.
        if (!(timeLength > 0) || e > timeLength) {
            // Set directly, so a curve that ends at 0.9 still finishes on the target.
            s->transform().setLocalPosition(target);
            co_return;
        }
        s->transform().setLocalPosition(at(from, e / timeLength));
        co_await NextFrame{};
    }
}

}  // namespace

Routine Animate::AnimateProcess(Ref<SceneObject> subject, Vec3 target, float timeLength, AnimationCurveXYZ curve) {
    // The lambda holds copies because this function returns while the move is still running.
    return animateLocal(std::move(subject), target, timeLength, [target, curve](Vec3 from, float u) {
        return Vec3{from.x + (target.x - from.x) * curve.x.Evaluate(u), from.y + (target.y - from.y) * curve.y.Evaluate(u),
                    from.z + (target.z - from.z) * curve.z.Evaluate(u)};
    });
}

Routine Animate::AnimateProcessPath(Ref<SceneObject> subject, Vec3 target, Vec3 factor, float timeLength,
                                    AnimationCurveXYZ curve) {
    return animateLocal(std::move(subject), target, timeLength, [target, factor, curve](Vec3 from, float u) {
        // With from 0, target 10, factor 3, u 0.5 and a curve value of 1, this gives 5 + 3 = 8.
        return Vec3{from.x + u * (target.x - from.x) + curve.x.Evaluate(u) * factor.x,
                    from.y + u * (target.y - from.y) + curve.y.Evaluate(u) * factor.y,
                    from.z + u * (target.z - from.z) + curve.z.Evaluate(u) * factor.z};
    });
}

}  // namespace zantiro
