// A hand that shows the one gesture of a run: it presses, drags sideways along its track, lifts
// and comes back, over and over, in real time (the run waits while it is shown). It moves its
// own interface element from where the layout put it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace zantiro {

class DragHint : public Component {
public:
    float amplitude = 160;  // reference pixels either side of the element's place
    float period = 2.4f;    // seconds of one press, drag, lift and return

    void OnEnable() override;
    void Update() override;

    // Where the hand is a fraction t (0..1) into its period: x offset in units of the amplitude
    // (-1 left .. 1 right), its scale (smaller while pressed) and its opacity.
    struct Pose {
        float x, scale, alpha;
    };
    static Pose poseAt(float t);

private:
    double startedAt_ = 0;
    Vec2 home_{};
    bool homeKnown_ = false;
};

}  // namespace zantiro
