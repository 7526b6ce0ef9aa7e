// Analysis stage: mono signal → loudness track. The mean power of each hop, in decibels, is
// smoothed over about a second and mapped to 0..1 against the song's own range: its loud end (the
// 95th percentile) reads 1, and a range of at least kMinRangeDb below it spans 1..0, so a song
// that hardly changes in level stays nearly level instead of having its small changes blown up.
// Digital silence reads 0.
#pragma once

#include "platform/rhythm/LoudnessTrack.h"
#include "platform/rhythm/MonoFrames.h"

namespace zantiro {

class LoudnessEnvelope {
public:
    static constexpr double kHopSeconds = 0.1;
    static constexpr double kSmoothSeconds = 1.0;  // width of the smoothing window
    static constexpr float kMinRangeDb = 12.0f;
    static constexpr float kFloorDb = -70.0f;  // quieter hops count as silence

    // An empty track for an empty signal.
    static LoudnessTrack compute(const MonoFrames& signal, double lengthSeconds);
};

}  // namespace zantiro
