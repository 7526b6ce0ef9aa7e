// Analysis stage 1: overlapping mono frames of a clip, mixed down on the fly (no mono copy of
// a long song is made). Frame i is centred on sample i × hopSamples; samples before the start
// and after the end read as zero. A clip still streaming is read as it decodes: each read waits
// for the samples it needs, so the frames are those of the whole clip.
#pragma once

#include "platform/audio/AudioClip.h"

namespace zantiro {

class MonoFrames {
public:
    MonoFrames(const AudioClip& clip, int frameSize, int hopSamples);

    int frameSize() const { return frameSize_; }
    int hopSamples() const { return hopSamples_; }
    long long frameCount() const { return frameCount_; }
    double frameRateHz() const { return static_cast<double>(clip_.sampleRate) / hopSamples_; }
    // Writes frameSize() samples of frame `index` to `out`.
    void read(long long index, float* out) const;
    // Writes `count` mono samples starting at sample `first` (may lie outside the clip).
    void readSamples(long long first, long long count, float* out) const;
    // Mean square of the mono signal over [startSeconds, endSeconds).
    double meanPower(double startSeconds, double endSeconds) const;

private:
    const AudioClip& clip_;
    int frameSize_;
    int hopSamples_;
    long long frameCount_;
};

}  // namespace zantiro
