// A video stand-in: plays a sequence of frames (PNG files in a folder under assets) in a loop.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Time.h"

namespace zantiro {

class VideoPlayer : public Component {
public:
    std::string frames;      // folder of numbered PNG frames under assets/
    float frameRate = 12;
    bool isLooping = true;
    bool playOnAwake = false;

    void Play() { playing_ = true; startTime_ = Time::unscaledTime(); }
    void Stop() { playing_ = false; }
    void Pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    void Awake() override { if (playOnAwake) Play(); }
    // Frame index to draw now.
    int frameIndex(int frameCount) const {
        if (frameCount <= 0) return 0;
        int i = static_cast<int>((Time::unscaledTime() - startTime_) * frameRate);
        return isLooping ? i % frameCount : (i < frameCount ? i : frameCount - 1);
    }

private:
    bool playing_ = false;
    float startTime_ = 0;
};

}  // namespace zantiro
