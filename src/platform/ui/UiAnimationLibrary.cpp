/*
 * Holds the interface clips and works out how an element looks at a given second. The constructor
 * fills in the built-in clips, and loadJson then adds clips or replaces them by name. A caller
 * passes a clip's name and the seconds since its start to pose(), which samples the three tracks
 * independently, or to finished(), which compares that time with the longest track. The library
 * keeps no playback state, so one clip can serve several elements at once.
 */
#include "platform/ui/UiAnimationLibrary.h"

#include <algorithm>
#include <stdexcept>

namespace zantiro {

float UiAnimationClip::duration() const {
    float d = 0;
    // Tracks may end at different times and the latest last key counts: "StarFill" has alpha
    // ending at 0.08 and scale at 0.32, so it lasts 0.32 s. A clip without keys lasts 0.
    for (const Track* t : {&scale, &offsetY, &alpha})
        if (!t->empty()) d = std::max(d, t->back().first);
    return d;
}

float UiAnimationClip::sample(const Track& t, float s, float whenEmpty) {
    if (t.empty()) return whenEmpty;
    if (s <= t.front().first) return t.front().second;
    for (size_t i = 1; i < t.size(); ++i) {
        // The first key later than s closes the segment. "NewScore" at 0.165 s lies half way from
        // 0.08 to 0.25, giving 1.35 + (1 - 1.35) * 0.5 = 1.175. Two keys with the same time make a
        // sudden step.
        if (s < t[i].first) {
            float span = t[i].first - t[i - 1].first;
            float f = span > 0 ? (s - t[i - 1].first) / span : 1;
            return t[i - 1].second + (t[i].second - t[i - 1].second) * f;
        }
    }
    return t.back().second;
}

UiAnimationLibrary::UiAnimationLibrary() {
    UiAnimationClip pop;
    pop.scale = {{0, 1}, {0.08f, 1.35f}, {0.25f, 1}};
    clips_["NewScore"] = pop;

    UiAnimationClip got;
    got.offsetY = {{0, 0}, {0.9f, 90}};
    got.alpha = {{0, 0}, {0.1f, 1}, {0.55f, 1}, {0.9f, 0}};
    got.scale = {{0, 0.8f}, {0.12f, 1.1f}, {0.25f, 1}};
    clips_["ScoreGotAnim"] = got;

    UiAnimationClip fade;  // a jolt, held long enough to read, then gone (the MISS pop-up)
    fade.alpha = {{0, 1}, {0.45f, 1}, {0.8f, 0}};
    fade.scale = {{0, 1.5f}, {0.12f, 1}};
    clips_["FadeOut"] = fade;

    UiAnimationClip fadeIn;
    fadeIn.alpha = {{0, 0}, {0.3f, 1}};
    clips_["FadeIn"] = fadeIn;

    UiAnimationClip star;  // a results star filling: grows in past its size and settles
    star.scale = {{0, 0.2f}, {0.16f, 1.35f}, {0.32f, 1}};
    star.alpha = {{0, 0}, {0.08f, 1}};
    clips_["StarFill"] = star;
}

void UiAnimationLibrary::loadJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("animations: expected an object of clips");
    for (auto& [name, def] : j.items()) {
        if (!def.is_object()) throw std::runtime_error("animation " + name + ": expected an object");
        // Starts empty, so replacing a clip also drops the old tracks that the new data leaves
        // out. It is stored after its checks pass; if a later clip throws, those already stored
        // stay.
        UiAnimationClip clip;
        for (auto& [track, keys] : def.items()) {
            UiAnimationClip::Track* t = track == "scale" ? &clip.scale
                                        : track == "offsetY" ? &clip.offsetY
                                        : track == "alpha" ? &clip.alpha : nullptr;
            if (!t) throw std::runtime_error("animation " + name + ": unknown track " + track);
            if (!keys.is_array()) throw std::runtime_error("animation " + name + "." + track + ": expected keys");
            for (auto& k : keys) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
                    throw std::runtime_error("animation " + name + "." + track + ": a key is [seconds, value]");
                float time = k[0].get<float>();
                if (!t->empty() && time < t->back().first)
                    throw std::runtime_error("animation " + name + "." + track + ": keys out of order");
                t->emplace_back(time, k[1].get<float>());
            }
        }
        clips_[name] = std::move(clip);
    }
}

const UiAnimationClip* UiAnimationLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

UiAnimationPose UiAnimationLibrary::pose(const std::string& name, float s) const {
    UiAnimationPose p;
    const UiAnimationClip* c = find(name);
    // An unknown name gives the resting pose: scale 1, no offset, alpha 1.
    if (!c) return p;
    p.scale = UiAnimationClip::sample(c->scale, s, 1);
    p.offsetY = UiAnimationClip::sample(c->offsetY, s, 0);
    p.hasAlpha = !c->alpha.empty();
    p.alpha = UiAnimationClip::sample(c->alpha, s, 1);
    return p;
}

bool UiAnimationLibrary::finished(const std::string& name, float s) const {
    const UiAnimationClip* c = find(name);
    // An unknown clip counts as finished, so waiting on a misspelt name ends at once.
    return !c || s >= c->duration();
}

}  // namespace zantiro
