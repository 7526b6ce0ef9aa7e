#include "songs/synth/Limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "songs/synth/SampleRate.h"

namespace zantiro::songs {

float Limiter::process(float* left, float* right, size_t frames, float ceiling, float lookaheadSeconds, float releaseSeconds) {
    if (frames == 0) return 0;
    size_t window = std::max<size_t>(1, static_cast<size_t>(lookaheadSeconds * kSampleRate));
    // Gain each sample needs on its own.
    std::vector<float> gain(frames);
    for (size_t n = 0; n < frames; ++n) {
        float peak = std::max(std::fabs(left[n]), std::fabs(right[n]));
        gain[n] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // The smallest need over the next `window` samples (a monotonic queue) ...
    std::vector<float> ahead(frames);
    std::deque<size_t> queue;
    for (size_t n = frames; n-- > 0;) {
        while (!queue.empty() && gain[queue.back()] >= gain[n]) queue.pop_back();
        queue.push_back(n);
        while (queue.front() >= n + window) queue.pop_front();
        ahead[n] = gain[queue.front()];
    }
    // ... released slowly (it never rises above that need) ...
    float releaseCoef = std::exp(-1.0f / (releaseSeconds * kSampleRateF));
    float held = 1.0f;
    for (size_t n = 0; n < frames; ++n) {
        held = std::min(ahead[n], 1.0f - (1.0f - held) * releaseCoef);
        ahead[n] = held;
    }
    // ... and averaged over the window, which keeps every sample at or under its own need, since
    // each value in the average covers that sample.
    double sum = 0;
    float lowest = 1.0f;
    for (size_t n = 0; n < frames; ++n) {
        sum += ahead[n];
        if (n >= window) sum -= ahead[n - window];
        size_t count = std::min(n + 1, window);
        // The first samples have fewer values to average: pad with unity, and cap by the sample's
        // own need so the guarantee holds there too.
        float g = static_cast<float>((sum + static_cast<double>(window - count)) / static_cast<double>(window));
        g = std::min(g, gain[n]);
        lowest = std::min(lowest, g);
        left[n] = std::clamp(left[n] * g, -ceiling, ceiling);
        right[n] = std::clamp(right[n] * g, -ceiling, ceiling);
    }
    return -20.0f * std::log10(lowest);
}

}  // namespace zantiro::songs
