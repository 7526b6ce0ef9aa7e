/*
 * Reads one pool item from scene data, refusing unknown keys.
 */
#include "core/ObjectPoolItem.h"

namespace zantiro {

void FieldCodec<ObjectPoolItem>::read(const nlohmann::json& j, ObjectPoolItem& out, FieldContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a pool item object, got " + std::string(j.type_name()));
    // Resetting first gives absent keys their defaults: {"objectToPool": "Coin"} alone means no
    // copies at start and no expansion.
    out = ObjectPoolItem{};
    for (auto& [key, value] : j.items()) {
        if (key == "objectToPool") FieldCodec<Template>::read(value, out.objectToPool, ctx);
        else if (key == "shouldExpand") FieldCodec<bool>::read(value, out.shouldExpand, ctx);
        else if (key == "amountToPool") FieldCodec<int>::read(value, out.amountToPool, ctx);
        else ctx.fail("unknown pool item key \"" + key + "\"");
    }
}

}  // namespace zantiro
