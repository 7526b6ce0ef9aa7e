// Analysis stage 4: onset envelope → onset peaks.
//
// A frame is an onset when it is the largest value within ±maxWindowSeconds, lies at least
// minGapSeconds after the previous onset, and clears two thresholds:
//  - the local mean around it, by a relative and an absolute margin (soft notes in a quiet
//    passage count; the ringing after a loud note does not);
//  - a multiple of the envelope's median over a few seconds. Music's envelope is spiky (its
//    peaks stand tens of times above its median), a steady noise's is flat (about twice), so
//    noise of any loudness gives nothing while dense music keeps its soft onsets.
// Times are refined between frames by a parabola through the peak.
#pragma once

#include <vector>

namespace zantiro {

struct OnsetPeak {
    long long frame;
    double timeSeconds;
    float height;   // envelope value at the peak
    float novelty;  // how far the peak rises above the local mean
};

class OnsetPeakPicker {
public:
    struct Settings {
        double maxWindowSeconds = 0.03;
        double meanBeforeSeconds = 0.10;
        double meanAfterSeconds = 0.07;
        double minGapSeconds = 0.03;
        float relativeMargin = 0.2f;  // peak > (1 + margin) × local mean + absoluteMargin
        float absoluteMargin = 2.0f;
        float medianFactor = 2.5f;    // peak > factor × median over ±medianHalfWindowSeconds
        double medianHalfWindowSeconds = 2.0;
        double medianStepSeconds = 0.25;
    };

    OnsetPeakPicker() = default;
    explicit OnsetPeakPicker(Settings s) : settings_(s) {}

    std::vector<OnsetPeak> pick(const std::vector<float>& envelope, double frameRateHz) const;

private:
    Settings settings_;
};

}  // namespace zantiro
