/*
 * Reads fixed or bounded float arrays for the vector, color and rotation codecs, and lists the
 * registered type names in the map's sorted order.
 */
#include "platform/engine/ComponentRegistry.h"

namespace zantiro {

void readFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, FieldContext& ctx) {
    std::string want = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " to " + std::to_string(maxCount);
    if (!j.is_array()) ctx.fail("expected an array of " + want + " numbers, got " + std::string(j.type_name()));
    if (j.size() < minCount || j.size() > maxCount)
        ctx.fail("expected " + want + " numbers, got " + std::to_string(j.size()));
    // ctx.fail never returns, so writes stay within maxCount floats. Three numbers for a Color
    // leave its preset alpha of 1.
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.fail("expected " + want + " numbers, got a " + std::string(j[i].type_name()));
        out[i] = j[i].get<float>();
    }
}

std::vector<std::string> ComponentRegistry::typeNames() const {
    std::vector<std::string> out;
    out.reserve(types_.size());
    for (auto& [name, info] : types_) out.push_back(name);
    return out;
}

}  // namespace zantiro
