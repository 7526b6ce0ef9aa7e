// The rhythm player component: holds the song being played and its rhythm data, handed over
// together once the rhythm data is ready. It plays nothing itself; the music plays through
// the sound manager.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/rhythm/RhythmData.h"

namespace zantiro {

class RhythmPlayer : public Component {
public:
    ClipPtr clip;                                   // the song of the run
    std::shared_ptr<const RhythmData> rhythmData;  // its onsets and beats

    void setSong(ClipPtr c, std::shared_ptr<const RhythmData> data) {
        clip = std::move(c);
        rhythmData = std::move(data);
    }
    // Lets go of analysed rhythm data from an earlier run (shipped data stays with its level).
    void release() {
        clip.reset();
        rhythmData.reset();
    }
};

}  // namespace zantiro
