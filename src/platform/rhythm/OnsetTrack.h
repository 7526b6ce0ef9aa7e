// The onsets of a song, ascending in time.
#pragma once

#include "platform/rhythm/Onset.h"
#include "platform/rhythm/TimedTrack.h"

namespace zantiro {

class OnsetTrack : public TimedTrack<Onset> {
public:
    using TimedTrack<Onset>::TimedTrack;
};

}  // namespace zantiro
