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
};

}  // namespace zantiro
