// One kind of copy an object pool holds. Scene data:
//   {"objectToPool": "Coin", "shouldExpand": true, "amountToPool": 10}
#pragma once

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Template.h"

namespace zantiro {

struct ObjectPoolItem {
    Template objectToPool;
    bool shouldExpand = false;  // may create more copies on demand
    int amountToPool = 0;       // copies created when the pool starts
};

template <>
struct FieldCodec<ObjectPoolItem> {
    static void read(const nlohmann::json& j, ObjectPoolItem& out, FieldContext& ctx);
};

}  // namespace zantiro
