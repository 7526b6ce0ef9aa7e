// Paces the windowed main loop: sleeps out the rest of a frame for the target frame rate (the
// cap holds even where vsync was refused, as under Xvfb) and measures the real frame time the
// engine is stepped with.
#pragma once

#include <cstdint>

namespace zantiro {

class FramePacer {
public:
    FramePacer();
    // Waits until 1/targetFps has passed since the last call (no wait for targetFps <= 0) and
    // returns the real seconds since then, at most maxStep so a stall is no huge jump.
    float next(int targetFps, float maxStep = 0.25f);

private:
    uint64_t last_;
    double frequency_;
};

}  // namespace zantiro
