// Analysis stage 5: onset envelope → beat period over time.
//
// The envelope is cut into overlapping windows. In each, every candidate tempo on a log-spaced
// grid is scored by the envelope's autocorrelation at the beat period and its first multiples
// (a true beat period repeats at 2×, 3×, 4×; a rhythm figure that only happens to recur does
// not), weighted by a broad prior around a moderate tempo. A Viterbi path through the windows
// then picks one tempo per window, paying for every change by its size in octaves: steady
// songs keep one tempo, a real change is followed, and windows without onsets inherit their
// neighbours' tempo.
#pragma once

#include <vector>

namespace zantiro {

class TempoTracker {
public:
    struct Settings {
        double minBpm = 40;
        double maxBpm = 240;
        int gridSize = 300;
        double windowSeconds = 8;
        double hopSeconds = 1;
        int multiples = 4;
        double lagTolerance = 0.01;   // relative slack when reading the autocorrelation
        double priorBpm = 120;
        double priorOctaves = 1.5;    // standard deviation of the log-normal prior
        double changePenaltyPerOctave = 10;
    };

    TempoTracker() = default;
    explicit TempoTracker(Settings s) : settings_(s) {}

    // `envelope` should be mean-free and non-negative (see BeatTracker::prepare). Returns the
    // beat period in frames for every frame.
    std::vector<float> periodFrames(const std::vector<float>& envelope, double frameRateHz) const;

    // Tempo score of every grid tempo for one stretch of envelope (exposed for tests).
    std::vector<double> scoreTempos(const float* envelope, long long count, double frameRateHz) const;
    std::vector<double> gridBpm() const;

private:
    Settings settings_;
};

}  // namespace zantiro
