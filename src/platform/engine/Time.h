// Time as the game sees it. Only the engine advances it; game code never reads the wall clock.
#pragma once

namespace zantiro {

class Time {
public:
    static double time();              // game time (scaled) since start, seconds
    static float deltaTime();          // game time of this frame (0 while the time scale is 0)
    static double unscaledTime();      // real time since start, seconds
    static float unscaledDeltaTime();  // real time of this frame
    static float fixedDeltaTime();     // physics step, 0.02 s
    static double fixedTime();         // game time the physics has reached (see Engine::fixedTime)
    static float timeScale();
    static void setTimeScale(float s);
    static long long frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace zantiro
