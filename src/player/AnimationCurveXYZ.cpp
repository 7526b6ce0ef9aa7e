/*
 * Reads the three curves of a scene field, giving each axis's keys to the single-curve reader and
 * reporting any other name as an error.
 */
#include "player/AnimationCurveXYZ.h"

namespace zantiro {

void FieldCodec<AnimationCurveXYZ>::read(const nlohmann::json& j, AnimationCurveXYZ& out, FieldContext& ctx) {
    if (!j.is_object()) ctx.fail("expected {\"x\": keys, \"y\": keys, \"z\": keys}, got " + std::string(j.type_name()));
    // An axis the data leaves out keeps the curve it already had.
    for (auto& [axis, keys] : j.items()) {
        if (axis == "x") FieldCodec<AnimationCurve>::read(keys, out.x, ctx);
        else if (axis == "y") FieldCodec<AnimationCurve>::read(keys, out.y, ctx);
        else if (axis == "z") FieldCodec<AnimationCurve>::read(keys, out.z, ctx);
        else ctx.fail("unknown axis \"" + axis + "\" (x, y or z)");
    }
}

}  // namespace zantiro
