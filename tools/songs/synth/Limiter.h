// A look-ahead peak limiter: the gain starts to fall before a peak arrives, so no sample ever
// exceeds the ceiling and nothing is clipped; the gain recovers smoothly afterwards.
#pragma once

#include <cstddef>

namespace zantiro::songs {

class Limiter {
public:
    // Processes both channels with one linked gain; returns the largest gain reduction in dB.
    static float process(float* left, float* right, size_t frames, float ceiling, float lookaheadSeconds = 0.004f,
                         float releaseSeconds = 0.12f);
};

}  // namespace zantiro::songs
