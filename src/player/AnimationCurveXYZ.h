// One keyframed curve per axis, each mapping a normalised time (0..1) to a factor, normally 0 at
// the start and 1 at the end. Scene data: {"x": keys, "y": keys, "z": keys}, any may be left out.
#pragma once

#include "player/AnimationCurve.h"

namespace zantiro {

class AnimationCurveXYZ {
public:
    AnimationCurve x, y, z;
};

template <>
struct FieldCodec<AnimationCurveXYZ> {
    static void read(const nlohmann::json& j, AnimationCurveXYZ& out, FieldContext& ctx);
};

}  // namespace zantiro
