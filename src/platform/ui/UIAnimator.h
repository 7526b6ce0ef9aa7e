// Named interface animations ("NewScore" pop, "ScoreGotAnim" rise-and-fade, "FadeOut").
// Game code fires triggers; the toolkit plays the clip of that name from scene data.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace zantiro {

class UIAnimator : public Component {
public:
    std::vector<std::string> clips;  // animation names this element can play
    bool playOnEnable = false;       // play the first clip whenever the element is shown

    void SetTrigger(const std::string& name) { Play(name); }
    void Play(const std::string& name) {
        current = name;
        startTime = -1;  // the toolkit stamps the start at its next update
        ++playCount;
    }
    bool has(const std::string& name) const {
        for (auto& c : clips)
            if (c == name) return true;
        return false;
    }
    void OnEnable() override {
        if (playOnEnable && !clips.empty()) Play(clips.front());
    }

    std::string current;  // clip being played, or empty
    float startTime = -1;
    int playCount = 0;
};

}  // namespace zantiro
