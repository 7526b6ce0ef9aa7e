// Freezes and unfreezes game time for the revive screens, and remembers whether it is frozen.
#pragma once

namespace zantiro {

class PauseGame {
public:
    static inline bool IsGamePaused = false;

    static void pause();   // time scale 0: frame time, physics steps and timed waits stop
    static void resume();  // time scale 1
};

}  // namespace zantiro
