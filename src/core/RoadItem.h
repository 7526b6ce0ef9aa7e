// What a placed road item stands for: its road entry, its kind and the song time it marks. The
// track builder adds it to every item it places; the removal behaviours and the vehicle read it
// for their log lines (the vehicle reaches the item when the music is at `onsetSeconds`).
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace zantiro {

class RoadItem : public Component {
public:
    enum class Kind { Collectible, Coin, Gate, Finish, Other };

    int entry = -1;            // index into the gap list; the finish takes the index after the last
    Kind kind = Kind::Other;
    float onsetSeconds = 0;    // song time of the kept onset (the finish: 2 s after the last entry)

    // By the tags the vehicle reacts to: "Color1".."Color3", "Gold", "ChangeToColor1".."3",
    // "Finish"; anything else is Other.
    static Kind kindForTag(const std::string& tag);
    static const char* kindName(Kind kind);  // "collectible", "coin", "gate", "finish", "other"
};

}  // namespace zantiro
