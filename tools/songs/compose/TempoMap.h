// Beats to seconds: a tempo per span of bars (changes land on bar lines) and an optional swing
// that delays every second subdivision. Bar lines are never moved by swing.
#pragma once

#include <vector>

namespace zantiro::songs {

struct TempoSegment {
    int startBar = 0;
    double bpm = 120;
};

class TempoMap {
public:
    static constexpr int kBeatsPerBar = 4;

    TempoMap() = default;
    // `swing` in [0, 0.5): share of a subdivision by which the off subdivision is late (1/3 is a
    // triplet feel); `swingUnitBeats` is that subdivision (0.25 for sixteenths, 0.5 for eighths).
    TempoMap(std::vector<TempoSegment> segments, double swing, double swingUnitBeats);

    double seconds(double beat) const;  // swung
    double straightSeconds(double beat) const;
    double bpmAtBar(int bar) const;
    const std::vector<TempoSegment>& segments() const { return segments_; }

private:
    std::vector<TempoSegment> segments_{{0, 120.0}};
    std::vector<double> startSeconds_{0.0};
    double swing_ = 0;
    double unit_ = 0.25;
};

}  // namespace zantiro::songs
