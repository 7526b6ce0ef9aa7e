// Shows the player's own song by name on a label (the loading cover, the run, the game-over
// screen): "Title · Artist" from its tags, else its file name. Only while an imported song
// (level 999) is the level; other levels leave the label to the interface manager.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace zantiro {

struct AudioClip;

class ImportedSongTitle : public Component {
public:
    int maxChars = 48;  // longer names lose their middle

    void OnEnable() override { Update(); }
    void Update() override;

    // The text for a clip: "" without one.
    static std::string textFor(const AudioClip* clip, int maxChars);
};

}  // namespace zantiro
