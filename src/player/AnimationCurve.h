// A keyframed curve: keys of (time, value) with in and out tangents, evaluated by cubic Hermite
// between neighbouring keys and held flat beyond the first and last key. An infinite tangent
// makes a step (the segment keeps its first key's value).
//
// Scene data: an array of keys, each [time, value] (flat tangents) or [time, value, in, out].
#pragma once

#include <vector>

#include "platform/engine/ComponentRegistry.h"

namespace zantiro {

struct Keyframe {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // From (t0, v0) to (t1, v1) in a straight line, or easing in and out.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;  // 0 for a curve without keys
    void AddKey(Keyframe k);        // kept in time order
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

template <>
struct FieldCodec<AnimationCurve> {
    static void read(const nlohmann::json& j, AnimationCurve& out, FieldContext& ctx);
};

}  // namespace zantiro
