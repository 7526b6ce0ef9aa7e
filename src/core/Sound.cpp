/*
 * Turns a scene-data value into a sound slot: a string, or an object's "clip", names the clip to
 * load; null gives an empty slot, and other JSON types go to ctx.fail.
 */
#include "core/Sound.h"

#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Engine.h"

namespace zantiro {

void FieldCodec<SoundPtr>::read(const nlohmann::json& j, SoundPtr& out, FieldContext& ctx) {
    // Made before the JSON is looked at, so null or {} still yields a slot without a clip rather
    // than a null pointer.
    out = std::make_shared<Sound>();
    std::string clipName;
    if (j.is_string()) {
        clipName = j.get<std::string>();
    } else if (j.is_object()) {
        if (j.contains("clip")) {
            if (!j["clip"].is_string()) ctx.fail("expected a clip name");
            clipName = j["clip"].get<std::string>();
        }
        if (j.contains("name") && j["name"].is_string()) out->name = j["name"].get<std::string>();
    } else if (!j.is_null()) {
        ctx.fail("expected a sound slot (object or clip name), got " + std::string(j.type_name()));
    }
    if (!clipName.empty()) {
        out->clip = ClipLibrary::load(clipName, ctx.self().engine().assetDir());
        if (!out->clip) ctx.fail("clip '" + clipName + "' could not be loaded");
        if (out->name.empty()) out->name = clipName;
    }
}

}  // namespace zantiro
