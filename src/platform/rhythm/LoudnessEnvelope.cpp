#include "platform/rhythm/LoudnessEnvelope.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zantiro {

namespace {

// A centred moving average over 2 × half + 1 values; the ends average what there is.
std::vector<double> movingAverage(const std::vector<double>& v, long long half) {
    const long long n = static_cast<long long>(v.size());
    std::vector<double> prefix(v.size() + 1, 0.0);
    for (long long i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + v[i];
    std::vector<double> out(v.size());
    for (long long i = 0; i < n; ++i) {
        const long long lo = std::max(0LL, i - half), hi = std::min(n, i + half + 1);
        out[i] = (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo);
    }
    return out;
}

float percentile(std::vector<float> v, double q) {
    const size_t k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long long>(k), v.end());
    return v[k];
}

}  // namespace

LoudnessTrack LoudnessEnvelope::compute(const MonoFrames& signal, double lengthSeconds) {
    if (!(lengthSeconds > 0)) return {};
    const size_t count = static_cast<size_t>(std::floor(lengthSeconds / kHopSeconds)) + 1;
    std::vector<double> power(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * kHopSeconds;
        power[i] = signal.meanPower(t - kHopSeconds / 2, t + kHopSeconds / 2);
    }
    // Power is averaged, not decibels: a beat's gaps would otherwise pull a loud bar down.
    // Two passes of a box half the width give a triangular window with few ripples.
    const long long half = std::max(1LL, std::llround((kSmoothSeconds / 2 / kHopSeconds - 1) / 2));
    power = movingAverage(movingAverage(power, half), half);

    std::vector<float> db(count), audible;
    for (size_t i = 0; i < count; ++i) {
        db[i] = std::max(kFloorDb, static_cast<float>(10.0 * std::log10(power[i] + 1e-30)));
        if (db[i] > kFloorDb) audible.push_back(db[i]);
    }
    std::vector<float> levels(count, 0.0f);
    if (!audible.empty()) {
        const float top = percentile(audible, 0.95);
        const float range = std::max(kMinRangeDb, top - percentile(audible, 0.05));
        for (size_t i = 0; i < count; ++i)
            if (db[i] > kFloorDb) levels[i] = std::clamp(1.0f - (top - db[i]) / range, 0.0f, 1.0f);
    }
    // Averaged power jumps up within a hop or two where a loud section starts; smoothing the
    // levels once more turns every change into a slope about a second long.
    std::vector<double> smooth(levels.begin(), levels.end());
    smooth = movingAverage(movingAverage(smooth, half), half);
    for (size_t i = 0; i < count; ++i) levels[i] = static_cast<float>(std::clamp(smooth[i], 0.0, 1.0));
    return LoudnessTrack(kHopSeconds, std::move(levels));
}

}  // namespace zantiro
