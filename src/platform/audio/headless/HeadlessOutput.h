// The output with no sound card: a sample clock that only the frame loop moves, so tests and
// headless runs see music positions and one-shot lifetimes that follow game time exactly.
// Nothing is rendered; what is rendered is heard at once.
#pragma once

#include "platform/audio/AudioOutput.h"

namespace zantiro {

class HeadlessOutput final : public AudioOutput {
public:
    explicit HeadlessOutput(int sampleRate = 48000) : rate_(sampleRate) {}

    int sampleRate() const override { return rate_; }
    void start(Render) override {}
    void stop() override {}
    void lock() override {}
    void unlock() override {}
    long long clockFrames(double realSeconds) override;
    double latencySeconds() const override { return 0.0; }
    double carryOverSeconds() const override { return 0.0; }

    // Device frames the clock has moved since construction.
    long long totalFrames() const { return frames_; }
    // The part of a device frame the clock has moved past its last whole frame (0..1). The clock
    // moves by whole frames; what is left over carries into the next frame, so the pattern of
    // frames moved depends on this alone, not on how long the clock has run: a replayed run sets
    // it to what the recorded run had and moves frame for frame alike.
    double phase() const { return carry_; }
    void setPhase(double phase) { carry_ = phase >= 0 && phase < 1 ? phase : 0; }

private:
    int rate_;
    long long frames_ = 0;
    double carry_ = 0;
};

}  // namespace zantiro
