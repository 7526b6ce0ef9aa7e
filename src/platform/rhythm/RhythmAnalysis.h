// The whole analysis of one clip, run on the calling thread:
//   frames → log band spectrum → onset envelope → onset peaks
//   log band spectrum → beat activation → beats and bars;  peaks + beats → onset strengths;
//   frames → loudness.
// The worker of RhythmAnalyzer calls it; the rhythm tool and the benchmark call it directly.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/rhythm/BeatDecoder.h"
#include "platform/rhythm/RhythmData.h"

namespace zantiro {

class RhythmAnalysis {
public:
    struct Control {
        // Called with the analysed fraction, rising, from the analysing thread.
        std::function<void(float)> progress;
        // Checked between chunks; when it reads true the analysis stops and returns nothing.
        const std::atomic<bool>* cancel = nullptr;
        // Seconds of audio analysed between two progress reports and cancel checks.
        double chunkSeconds = 5.0;
        // When set, receives the beat network's input (frames × BeatActivation::inputBandCount()),
        // for training it on what the analysis sees.
        std::vector<float>* networkInput = nullptr;
        // The beat decoding (the defaults are the shipped ones; others for tuning).
        BeatDecoder::Settings decoder;
        // When set, receives the times of the beats that begin a bar.
        std::vector<double>* downbeats = nullptr;
    };

    static constexpr double kHopSeconds = 0.01;

    static std::optional<RhythmData> run(const AudioClip& clip, const Control& control);
    static RhythmData run(const AudioClip& clip) { return *run(clip, Control{}); }
};

}  // namespace zantiro
