// The named interface animations, as data: each clip has optional key-framed tracks for scale
// (around the pivot), a vertical offset (canvas units) and alpha, eased linearly between keys.
// After its last key a clip holds its final values until the element plays another clip.
//   "NewScore"      a quick scale pop
//   "ScoreGotAnim"  rise and fade: appears, floats up, fades away
//   "FadeOut"       a jolt, held a moment, then fades to nothing
//   "StarFill"      grows in past its size and settles
// Alpha is relative to the element's resting alpha (its own alpha, or 1 when that is 0, so a
// label kept invisible until animated can appear) and fades its children with it.
// loadJson adds or replaces clips: {"Pop": {"scale": [[0, 1], [0.1, 1.2], [0.2, 1]]}}.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace zantiro {

struct UiAnimationClip {
    using Track = std::vector<std::pair<float, float>>;  // (seconds, value), ascending times
    Track scale, offsetY, alpha;
    float duration() const;
    static float sample(const Track& t, float seconds, float whenEmpty);
};

struct UiAnimationPose {
    float scale = 1, offsetY = 0, alpha = 1;
    bool hasAlpha = false;
};

class UiAnimationLibrary {
public:
    UiAnimationLibrary();  // the built-in clips
    // Throws std::runtime_error on malformed data.
    void loadJson(const nlohmann::json& clips);
    const UiAnimationClip* find(const std::string& name) const;
    UiAnimationPose pose(const std::string& name, float secondsSinceStart) const;
    bool finished(const std::string& name, float secondsSinceStart) const;

private:
    std::map<std::string, UiAnimationClip> clips_;
};

}  // namespace zantiro
