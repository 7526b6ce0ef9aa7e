// One onset of an onset track: where a sound starts and how prominent it is.
#pragma once

namespace zantiro {

struct Onset {
    float timeSeconds = 0;
    float strength = 0;  // 0..1; the level types keep onsets above their own threshold
};

}  // namespace zantiro
