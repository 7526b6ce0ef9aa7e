#pragma once

#include <vector>

namespace zantiro::songs {

// A mastered song: two channels at the song sample rate, peaks under the ceiling.
struct RenderedSong {
    std::vector<float> left, right;
    float peakDb = 0;       // after mastering
    float rmsDb = 0;
    float reductionDb = 0;  // the limiter's deepest gain reduction

    long long frames() const { return static_cast<long long>(left.size()); }
};

}  // namespace zantiro::songs
