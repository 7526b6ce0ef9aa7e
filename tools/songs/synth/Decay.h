// An exponential decay stepped per sample by one multiplication (exp() per sample is what made
// rendering slow).
#pragma once

#include <cmath>

#include "songs/synth/SampleRate.h"

namespace zantiro::songs {

class Decay {
public:
    // Falls to 1/e of `start` after `seconds`.
    explicit Decay(float seconds, float start = 1.0f) : value_(start), coef_(std::exp(-1.0f / std::max(1e-6f, seconds * kSampleRateF))) {}
    float next() {
        float v = value_;
        value_ *= coef_;
        return v;
    }

private:
    float value_;
    float coef_;
};

}  // namespace zantiro::songs
