// "Your best on this song" on the game-over screen of the player's own song: once the screen
// has its result, the run is played into the song's record (SongRecords) and the label shows
// the record's best score. Other levels leave the label empty.
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class SongBestLabel : public Component {
public:
    void OnEnable() override;
    void Update() override;

private:
    bool recorded_ = false;
};

}  // namespace zantiro
