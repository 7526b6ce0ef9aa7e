// A phase-accumulating oscillator. Saw and pulse are band-limited with PolyBLEP corrections so
// high notes do not alias into harsh inharmonic tones.
#pragma once

#include <cmath>

#include "songs/synth/FastMath.h"
#include "songs/synth/SampleRate.h"

namespace zantiro::songs {

class Oscillator {
public:
    explicit Oscillator(float phase = 0) : phase_(phase - std::floor(phase)) {}

    void setHz(float hz) { increment_ = hz / kSampleRateF; }
    float phase() const { return phase_; }

    float saw() {
        float y = 2 * phase_ - 1 - blep(phase_, increment_);
        advance();
        return y;
    }
    float pulse(float duty) {
        float y = phase_ < duty ? 1.0f : -1.0f;
        y += blep(phase_, increment_);
        float shifted = phase_ + 1 - duty;
        y -= blep(shifted - std::floor(shifted), increment_);
        advance();
        return y;
    }
    // Naive: its harmonics fall off fast enough not to matter.
    float triangle() {
        float y = 4 * std::fabs(phase_ - 0.5f) - 1;
        advance();
        return y;
    }
    float sine() {
        float y = FastMath::sinTurn(phase_);
        advance();
        return y;
    }

private:
    static float blep(float t, float dt) {
        if (dt <= 0) return 0;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1;
        }
        if (t > 1 - dt) {
            t = (t - 1) / dt;
            return t * t + t + t + 1;
        }
        return 0;
    }
    void advance() {
        phase_ += increment_;
        if (phase_ >= 1) phase_ -= 1;
    }

    float phase_ = 0;
    float increment_ = 0;
};

}  // namespace zantiro::songs
