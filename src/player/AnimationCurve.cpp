/*
 * Evaluates a curve through timed keys by cubic Hermite interpolation, holding the end values
 * outside the keyed range. Evaluate's binary search needs the keys in time order, which the
 * constructor sets up by sorting and AddKey keeps by inserting in place. Keys read from JSON go
 * through the same constructor, so they may be listed in any order.
 */
#include "player/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace zantiro {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Keys at the same time get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe k) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    keys_.insert(at, k);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // For t strictly between the end times, hi has a key on both sides.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& key) { return v < key.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float span = b.time - a.time;
    if (!(span > 0)) return b.value;
    // A non-finite tangent makes a step: a's value holds until b's time.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per unit of time, hence the span factor. Linear(0, 0, 2, 4) at t = 0.5 has s =
    // 0.25 and gives 0.5625 + 0.625 - 0.1875 = 1.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void FieldCodec<AnimationCurve>::read(const nlohmann::json& j, AnimationCurve& out, FieldContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array of keys, got " + std::string(j.type_name()));
    std::vector<Keyframe> keys;
    for (const auto& k : j) {
        // A two-number key keeps zero tangents, so the curve is flat there.
        float v[4] = {0, 0, 0, 0};
        readFloats(k, v, 2, 4, ctx);
        if (k.size() == 3) ctx.fail("a key is [time, value] or [time, value, in, out]");
        keys.push_back({v[0], v[1], v[2], v[3]});
    }
    out = AnimationCurve(std::move(keys));
}

}  // namespace zantiro
