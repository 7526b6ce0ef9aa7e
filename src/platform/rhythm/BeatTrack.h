// The beats of a song, ascending in time, each with its local tempo.
#pragma once

#include "platform/rhythm/Beat.h"
#include "platform/rhythm/TimedTrack.h"

namespace zantiro {

class BeatTrack : public TimedTrack<Beat> {
public:
    using TimedTrack<Beat>::TimedTrack;
};

}  // namespace zantiro
