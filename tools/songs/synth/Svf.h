// State-variable filter (trapezoidal integration): stable under fast cutoff sweeps, which the
// filter envelopes of basses and plucks rely on.
#pragma once

#include <algorithm>
#include <cmath>

#include "songs/synth/SampleRate.h"

namespace zantiro::songs {

// Two integrator states carry the signal history between samples; set changes just the
// coefficients, so the cutoff can move mid-note without a reset.
class Svf {
public:
    Svf() { set(1000, 0.707f); }
    Svf(float cutoffHz, float q) { set(cutoffHz, q); }

    void set(float cutoffHz, float q) {
        // The tangent below runs to infinity at half the sample rate, so the cutoff stops at 0.45
        // of it.
        float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kSampleRateF);
        g_ = std::tan(3.14159265359f * fc / kSampleRateF);
        k_ = 1.0f / std::max(q, 0.05f);
        a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    // Each call to low, band or high advances the filter by one sample, so use one of them per
    // input sample.
    float low(float x) {
        step(x);
        return v2_;
    }
    float band(float x) {
        step(x);
        return v1_;
    }
    float high(float x) {
        step(x);
        return x - k_ * v1_ - v2_;
    }

private:
    void step(float x) {
        float v3 = x - ic2_;
        v1_ = a1_ * ic1_ + a2_ * v3;
        v2_ = ic2_ + a2_ * ic1_ + a3_ * v3;
        // Updated last, because both outputs are worked out from the old states.
        ic1_ = 2 * v1_ - ic1_;
        ic2_ = 2 * v2_ - ic2_;
    }

    float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0, v1_ = 0, v2_ = 0;
};

}  // namespace zantiro::songs
