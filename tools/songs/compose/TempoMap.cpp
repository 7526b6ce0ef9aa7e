/*
 * Turns beats into seconds by finding the tempo segment that holds the beat and adding to its
 * precomputed start time, after swing has shifted the beat; segments must be sorted by startBar.
 */
#include "songs/compose/TempoMap.h"

#include <algorithm>
#include <cmath>

namespace zantiro::songs {

TempoMap::TempoMap(std::vector<TempoSegment> segments, double swing, double swingUnitBeats)
    : segments_(std::move(segments)), swing_(std::clamp(swing, 0.0, 0.45)), unit_(swingUnitBeats > 0 ? swingUnitBeats : 0.25) {
    // The lookups stop at index 0 without testing it, so a segment must start at bar 0. A list
    // opening at bar 8 gets bars 0 to 7 at 120 bpm.
    if (segments_.empty() || segments_.front().startBar != 0) segments_.insert(segments_.begin(), TempoSegment{0, 120.0});
    startSeconds_.assign(segments_.size(), 0.0);
    for (size_t i = 1; i < segments_.size(); ++i) {
        double beats = (segments_[i].startBar - segments_[i - 1].startBar) * kBeatsPerBar;
        startSeconds_[i] = startSeconds_[i - 1] + beats * 60.0 / segments_[i - 1].bpm;
    }
}

double TempoMap::straightSeconds(double beat) const {
    size_t i = segments_.size() - 1;
    while (i > 0 && beat < segments_[i].startBar * kBeatsPerBar) --i;
    return startSeconds_[i] + (beat - segments_[i].startBar * kBeatsPerBar) * 60.0 / segments_[i].bpm;
}

double TempoMap::seconds(double beat) const {
    if (swing_ <= 0) return straightSeconds(beat);
    double pair = 2 * unit_;
    double base = std::floor(beat / pair) * pair;
    double f = beat - base;
    // Stretches the first half of the pair and squeezes the second. With unit 0.25 and swing 1/3,
    // beat 0.25 moves to 0.333 while beat 0.5 stays.
    double warped = f < unit_ ? f * (1 + swing_) : unit_ * (1 + swing_) + (f - unit_) * (1 - swing_);
    return straightSeconds(base + warped);
}

double TempoMap::bpmAtBar(int bar) const {
    size_t i = segments_.size() - 1;
    while (i > 0 && bar < segments_[i].startBar) --i;
    return segments_[i].bpm;
}

}  // namespace zantiro::songs
