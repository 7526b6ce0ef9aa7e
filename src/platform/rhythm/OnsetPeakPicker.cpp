/*
 * Finds onsets as local maxima of an envelope that stand out from a median floor and from the
 * local mean. Settings in seconds are first turned into frames, then each frame passes a row of
 * tests, the cheap neighbour and floor checks before the window scan. Accepted peaks come out in
 * ascending order, with their times refined between frames.
 */
#include "platform/rhythm/OnsetPeakPicker.h"

#include <algorithm>
#include <cmath>

namespace zantiro {

namespace {

// settings.medianFactor × the median of env around every frame, evaluated on a coarse grid
// (the median moves slowly; a per-frame running median would cost far more).
std::vector<float> medianFloor(const std::vector<float>& env, long long half, long long step, float factor) {
    const long long n = static_cast<long long>(env.size());
    std::vector<float> floorValues(env.size(), 0.0f);
    std::vector<float> window;
    for (long long s = 0; s < n; s += step) {
        const long long a = std::max(0LL, s - half), b = std::min(n, s + half + 1);
        // A copy is needed because the median selection reorders its input.
        window.assign(env.begin() + a, env.begin() + b);
        auto mid = window.begin() + static_cast<long long>(window.size()) / 2;
        // Only the middle element is put in sorted place, with nothing larger before it. For an
        // even count the other middle value is therefore the largest of the left part: 4, 1, 3, 2
        // gives 3 and 2, so 2.5.
        std::nth_element(window.begin(), mid, window.end());
        float median = *mid;
        if (window.size() % 2 == 0) median = 0.5f * (median + *std::max_element(window.begin(), mid));
        // The median taken at s holds until the next grid point.
        std::fill(floorValues.begin() + s, floorValues.begin() + std::min(n, s + step), factor * median);
    }
    return floorValues;
}

}  // namespace

std::vector<OnsetPeak> OnsetPeakPicker::pick(const std::vector<float>& env, double frameRateHz) const {
    std::vector<OnsetPeak> peaks;
    const long long n = static_cast<long long>(env.size());
    // A peak needs a neighbour on both sides, so the first and last frames are never picked.
    if (n < 3 || frameRateHz <= 0) return peaks;
    // At least one frame, since a median step of zero would never advance.
    auto frames = [&](double s) { return std::max<long long>(1, std::llround(s * frameRateHz)); };
    const long long maxW = frames(settings_.maxWindowSeconds);
    const long long before = frames(settings_.meanBeforeSeconds);
    const long long after = frames(settings_.meanAfterSeconds);
    const long long minGap = frames(settings_.minGapSeconds);
    const std::vector<float> floorValues =
        medianFloor(env, frames(settings_.medianHalfWindowSeconds), frames(settings_.medianStepSeconds),
                    settings_.medianFactor);

    // Running sums give the local mean in O(1) per frame.
    std::vector<double> prefix(n + 1, 0.0);
    for (long long i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + env[i];

    // Far enough back that the gap test cannot reject the first peak.
    long long last = -minGap - 1;
    for (long long i = 1; i + 1 < n; ++i) {
        const float v = env[i];
        if (v <= 0 || v < env[i - 1] || v < env[i + 1] || v <= floorValues[i]) continue;
        const long long lo = std::max(0LL, i - maxW), hi = std::min(n - 1, i + maxW);
        bool isMax = true;
        // On a tie the earlier frame wins, so a plateau at frames 10 and 11 can yield only frame
        // 10.
        for (long long j = lo; j <= hi && isMax; ++j)
            if (env[j] > v || (env[j] == v && j < i)) isMax = false;
        if (!isMax) continue;
        const long long a = std::max(0LL, i - before), b = std::min(n - 1, i + after);
        const float mean = static_cast<float>((prefix[b + 1] - prefix[a]) / static_cast<double>(b - a + 1));
        // With a relative margin of 0.1, an absolute margin of 0.2 and a mean of 1, the value must
        // exceed 1.3.
        if (v <= (1 + settings_.relativeMargin) * mean + settings_.absoluteMargin) continue;
        // Within the gap the earlier peak stays, even if the later one is stronger.
        if (i - last < minGap) continue;
        const double l = env[i - 1], c = v, r = env[i + 1];
        // The vertex of a parabola through the three values gives the sub-frame offset: 1, 3, 2
        // gives 0.5 * (1 - 2) / -3, about 0.17 frames later. Three equal values make den zero and
        // leave the time unshifted.
        const double den = l - 2 * c + r;
        const double shift = den < 0 ? std::clamp(0.5 * (l - r) / den, -0.5, 0.5) : 0.0;
        peaks.push_back({i, (static_cast<double>(i) + shift) / frameRateHz, v, v - mean});
        last = i;
    }
    return peaks;
}

}  // namespace zantiro
