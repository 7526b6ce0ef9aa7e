// Easing curves for tweens: each maps progress t in [0, 1] to a factor, 0 at t = 0 and 1 at t = 1
// (the Back and Elastic curves overshoot in between).
#pragma once

namespace zantiro {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
};

// t is clamped to [0, 1].
float easeValue(Ease curve, float t);

}  // namespace zantiro
