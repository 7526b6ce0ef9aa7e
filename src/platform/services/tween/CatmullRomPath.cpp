/*
 * Turns a list of points into a curve walked at even speed. The constructor samples each segment
 * into a running table of arc lengths; at() searches that table for the wanted distance and passes
 * the matching segment and parameter to segmentPoint().
 */
#include "platform/services/tween/CatmullRomPath.h"

#include <algorithm>
#include <stdexcept>

namespace zantiro {

namespace {
constexpr int kSamples = 32;  // per segment, for the arc-length table
}

CatmullRomPath::CatmullRomPath(std::vector<Vec3> points) : points_(std::move(points)) {
    if (points_.size() < 4) throw std::invalid_argument("a spline path needs at least 4 points");
    size_t segments = points_.size() - 3;
    lengths_.reserve(segments * kSamples + 1);
    lengths_.push_back(0);
    Vec3 prev = points_[1];
    for (size_t s = 0; s < segments; ++s)
        for (int i = 1; i <= kSamples; ++i) {
            Vec3 p = segmentPoint(s, static_cast<float>(i) / kSamples);
            // Straight distances between samples are summed, so the length is a close
            // approximation. The table never decreases, as the binary search in at() needs.
            lengths_.push_back(lengths_.back() + distance(prev, p));
            prev = p;
        }
}

Vec3 CatmullRomPath::segmentPoint(size_t s, float u) const {
    const Vec3& p0 = points_[s];
    const Vec3& p1 = points_[s + 1];
    const Vec3& p2 = points_[s + 2];
    const Vec3& p3 = points_[s + 3];
    if (u <= 0) return p1;
    if (u >= 1) return p2;
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

Vec3 CatmullRomPath::at(float fraction) const {
    // Written as a negation so that NaN also lands on the start.
    if (!(fraction > 0)) return points_[1];
    if (fraction >= 1 || length() <= 0) return fraction >= 1 ? points_[points_.size() - 2] : points_[1];
    float target = fraction * length();
    size_t i = static_cast<size_t>(std::upper_bound(lengths_.begin(), lengths_.end(), target) - lengths_.begin());
    // Rounding can bring the target up to the last entry, where upper_bound returns the end; the
    // clamp keeps both neighbours valid.
    i = std::clamp<size_t>(i, 1, lengths_.size() - 1);  // sample i − 1 .. i holds the target
    float span = lengths_[i] - lengths_[i - 1];
    float local = span > 0 ? (target - lengths_[i - 1]) / span : 0;
    size_t sample = i - 1;
    size_t segment = sample / kSamples;
    // Sample 40 with local 0.5 is segment 1, u = (8 + 0.5) / 32, about 0.266.
    float u = (static_cast<float>(sample % kSamples) + local) / kSamples;
    return segmentPoint(segment, u);
}

}  // namespace zantiro
