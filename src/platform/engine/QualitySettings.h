// Frame-rate and graphics quality settings the game may change at start-up; the renderer reads
// them. Plain values: the host's quality preset index and what it maps to.
#pragma once

namespace zantiro {

struct QualitySettings {
    static inline int qualityLevel = 3;  // preset index 0 (lowest) .. 5 (highest)
    static inline int shadowCascades = 2;
    static inline float shadowDistance = 40;
    static inline int vSyncCount = 1;
    static inline int antiAliasing = 0;  // multisample count, 0 = off
    static inline bool neverSleep = false;
    // Refresh rate (Hz) of the display a desktop window is on, set by the program when it opens
    // one; 0 where there is none (headless, tests), and there the scene's frame rate holds.
    static inline int displayRefreshRate = 0;
};

}  // namespace zantiro
