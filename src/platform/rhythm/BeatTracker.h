// Analysis stage 6: onset envelope + beat period over time → beat times.
//
// Dynamic programming over frames: a beat at frame t scores the envelope there plus the best
// earlier beat, less a penalty on how far that interval strays from the local period
// (tightness × log(interval / period)²). The best-scoring chain is traced back from the end, so
// the beats are chosen for the whole song at once; through a passage with no onsets the chain
// simply keeps the period.
#pragma once

#include <vector>

namespace zantiro {

class BeatTracker {
public:
    struct Settings {
        double tightness = 1000;
    };

    BeatTracker() = default;
    explicit BeatTracker(Settings s) : settings_(s) {}

    // Envelope conditioning shared with the tempo stage: the local mean (over
    // meanWindowFrames) is removed, negatives cut, and the result scaled to unit deviation.
    static std::vector<float> prepare(const std::vector<float>& envelope, int meanWindowFrames);

    // Beat positions in (fractional) frames, ascending.
    std::vector<double> beatFrames(const std::vector<float>& envelope, const std::vector<float>& periodFrames) const;

private:
    Settings settings_;
};

}  // namespace zantiro
