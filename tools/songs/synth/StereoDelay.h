// A tempo-synced ping-pong echo: repeats alternate sides and darken as they fade.
#pragma once

#include <cstddef>

namespace zantiro::songs {

class StereoDelay {
public:
    StereoDelay(double delaySeconds, float feedback);
    // Adds the echoes of the mono `send` into `left` and `right`.
    void process(const float* send, float* left, float* right, size_t frames, float level) const;

private:
    size_t delayFrames_;
    float feedback_;
};

}  // namespace zantiro::songs
