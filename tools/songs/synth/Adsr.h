// Attack-decay-sustain-release envelope: linear attack, exponential decay and release (the way
// analogue envelopes sound), stepped once per sample.
#pragma once

#include <algorithm>
#include <cmath>

#include "songs/synth/SampleRate.h"

namespace zantiro::songs {

class Adsr {
public:
    // Times in seconds; decay and release are the times to come within 1% (-40 dB) of their target.
    Adsr(float attack, float decay, float sustain, float release)
        : attackStep_(1.0f / std::max(1.0f, attack * kSampleRateF)),
          decayCoef_(coefficient(decay)),
          sustain_(sustain),
          releaseCoef_(coefficient(release)) {}

    float next() {
        switch (stage_) {
            case Stage::Attack:
                value_ += attackStep_;
                if (value_ >= 1) {
                    value_ = 1;
                    stage_ = Stage::Decay;
                }
                break;
            case Stage::Decay: value_ = sustain_ + (value_ - sustain_) * decayCoef_; break;
            case Stage::Release:
                value_ *= releaseCoef_;
                if (value_ < 1e-4f) {
                    value_ = 0;
                    stage_ = Stage::Done;
                }
                break;
            case Stage::Done: break;
        }
        return value_;
    }
    void release() {
        if (stage_ != Stage::Done) stage_ = Stage::Release;
    }
    bool done() const { return stage_ == Stage::Done; }
    // Upper bound of the release length in samples, for sizing buffers.
    static int releaseFrames(float release) { return static_cast<int>(release * 2.0f * kSampleRateF) + 64; }

private:
    enum class Stage { Attack, Decay, Release, Done };
    static float coefficient(float seconds) { return std::exp(-4.6f / std::max(1.0f, seconds * kSampleRateF)); }

    float attackStep_, decayCoef_, sustain_, releaseCoef_;
    float value_ = 0;
    Stage stage_ = Stage::Attack;
};

}  // namespace zantiro::songs
