// One beat of a beat track, with the local tempo around it.
#pragma once

namespace zantiro {

struct Beat {
    float timeSeconds = 0;
    float bpm = 0;  // beats per minute, from the intervals to the neighbouring beats
};

}  // namespace zantiro
