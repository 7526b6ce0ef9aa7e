/*
 * Evaluates an easing curve in closed form: progress is clamped, the two ends are returned
 * exactly, and the rest goes to the formula chosen by the curve. No state is kept between calls.
 */
#include "platform/services/tween/Ease.h"

#include <cmath>

namespace zantiro {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;          // the usual 10 % overshoot
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float easeValue(Ease curve, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    // The ends are exact whatever the formula's rounding.
    if (t == 0) return 0;
    if (t == 1) return 1;
    switch (curve) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // Both halves meet at t = 0.5: 2 * 0.25 and 1 - 1 / 2 are each 0.5.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // This is InBack mirrored, with u running from -1 to 0. At t = 0.5 the result is about
            // 1.088, already past the end value.
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (t < 0.5f) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            // Shifts u from 1..2 to -1..0 for the mirrored half; both branches give 0.5 in the
            // middle.
            u -= 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            // The power swells towards 1 while the sine swings; at t = 1 the sine's argument is
            // -pi / 2, so the product ends on 1.
            return -std::pow(2.f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            return std::pow(2.f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * s) / 2 : std::pow(2.f, -20 * t + 10) * s / 2 + 1;
        }
    }
    // Reached only by a value that matches no enumerator, which then acts as Linear.
    return t;
}

}  // namespace zantiro
