// How loud a song is over time: one level per hop on a coarse fixed grid (level i stands for the
// time i × hopSeconds), 0..1 and normalised per song, so 1 is the song's loud passages and 0 its
// quiet ones whatever the song's overall volume. Already smoothed: it follows sections, not beats.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace zantiro {

class LoudnessTrack {
public:
    LoudnessTrack() = default;
    LoudnessTrack(double hopSeconds, std::vector<float> levels)
        : hopSeconds_(hopSeconds > 0 ? hopSeconds : 0), levels_(std::move(levels)) {}

    double hopSeconds() const { return hopSeconds_; }
    const std::vector<float>& levels() const { return levels_; }
    bool empty() const { return levels_.empty() || !(hopSeconds_ > 0); }
    double lengthSeconds() const { return empty() ? 0 : hopSeconds_ * static_cast<double>(levels_.size() - 1); }

    // The level at a time, linear between grid points; the first and last levels hold outside
    // the song, and an empty track reads 0.
    float at(double timeSeconds) const {
        if (empty()) return 0;
        const double x = std::clamp(timeSeconds / hopSeconds_, 0.0, static_cast<double>(levels_.size() - 1));
        const size_t i = static_cast<size_t>(x);
        if (i + 1 >= levels_.size()) return levels_.back();
        const float f = static_cast<float>(x - static_cast<double>(i));
        return levels_[i] + (levels_[i + 1] - levels_[i]) * f;
    }

private:
    double hopSeconds_ = 0;
    std::vector<float> levels_;
};

}  // namespace zantiro
