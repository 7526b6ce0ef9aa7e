// Moves an object's local position to a target over a time, each axis shaped by its own curve.
// A service created on first use (found in the scene, or made and kept across scene loads).
// The moves run on game time, so they stand still while the game is frozen.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "player/AnimationCurveXYZ.h"

namespace zantiro {

class Animate : public Component {
public:
    static Animate& Instance();

    // position.a = from.a + (target.a - from.a) x curve.a(u), u = elapsed / timeLength; the
    // first step is taken at once. timeLength must be above 0 (otherwise the target is set).
    void MoveTo(Transform& subject, Vec3 target, float timeLength, const AnimationCurveXYZ& curveXYZ);
    // A straight line with a bulge: from.a + u (target.a - from.a) + curve.a(u) x factor.a.
    void MoveToPathDemo(Transform& subject, Vec3 target, Vec3 factor, float timeLength,
                        const AnimationCurveXYZ& curveXYZ);
    static float Lerp(float from, float to, float time) { return (to - from) * time + from; }

private:
    Routine AnimateProcess(Ref<SceneObject> subject, Vec3 target, float timeLength, AnimationCurveXYZ curve);
    Routine AnimateProcessPath(Ref<SceneObject> subject, Vec3 target, Vec3 factor, float timeLength,
                               AnimationCurveXYZ curve);

    static inline Ref<Animate> _instance;
};

}  // namespace zantiro
