// Plays a score through the style's sounds, adds the reverb and echo returns and masters the mix:
// loudness normalised with headroom, then the limiter keeps every peak under the ceiling.
#pragma once

#include "songs/compose/Score.h"
#include "songs/compose/SongPlan.h"
#include "songs/synth/RenderedSong.h"

namespace zantiro::songs {

class SongRenderer {
public:
    static constexpr float kCeilingDb = -2.0f;  // MP3 decoding overshoots by up to ~0.5 dB; -1 dBFS is the promise
    static constexpr float kTargetRmsDb = -14.0f;
    static constexpr float kMaxReductionDb = 4.0f;  // the limiter shaves peaks, it does not squash

    // The whole song, or its first `maxSeconds` when that is positive. Without `master` the raw
    // mix comes back (for comparing the levels of parts).
    static RenderedSong render(const SongPlan& plan, const Score& score, double maxSeconds = 0, bool master = true);
};

}  // namespace zantiro::songs
