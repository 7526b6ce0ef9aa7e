// Cheap replacements for the transcendental functions the voices call every sample. Accurate far
// beyond what the ear can tell; std::sin and std::tanh were most of the render time.
#pragma once

#include <cmath>

namespace zantiro::songs {

class FastMath {
public:
    // sin(2*pi*phase) for phase in [0, 1), to about 1e-5.
    static float sinTurn(float phase) {
        float y = 0.5f - phase;  // sin(2*pi*phase) = sin(2*pi*y), y in (-0.5, 0.5]
        if (y > 0.25f) y = 0.5f - y;
        else if (y < -0.25f) y = -0.5f - y;
        float z = 6.28318530718f * y;
        float z2 = z * z;
        return z * (1.0f + z2 * (-1.0f / 6 + z2 * (1.0f / 120 + z2 * (-1.0f / 5040 + z2 * (1.0f / 362880)))));
    }
    // A soft clipper shaped like tanh (exact at 0 and at saturation, within 2% between).
    static float tanh(float x) {
        if (x > 3.0f) return 1.0f;
        if (x < -3.0f) return -1.0f;
        float x2 = x * x;
        return x * (27.0f + x2) / (27.0f + 9.0f * x2);
    }
    // sin(2*pi*phase) for any phase.
    static float sinAny(float phase) { return sinTurn(phase - std::floor(phase)); }
};

}  // namespace zantiro::songs
