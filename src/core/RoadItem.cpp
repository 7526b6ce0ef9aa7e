/*
 * Translates scene tags to item kinds and kinds to log names; both are exact, stateless lookups
 * with a fallback.
 */
#include "core/RoadItem.h"

namespace zantiro {

RoadItem::Kind RoadItem::kindForTag(const std::string& tag) {
    if (tag == "Color1" || tag == "Color2" || tag == "Color3") return Kind::Collectible;
    if (tag == "Gold") return Kind::Coin;
    if (tag == "ChangeToColor1" || tag == "ChangeToColor2" || tag == "ChangeToColor3") return Kind::Gate;
    if (tag == "Finish") return Kind::Finish;
    return Kind::Other;
}

const char* RoadItem::kindName(Kind kind) {
    switch (kind) {
        case Kind::Collectible: return "collectible";
        case Kind::Coin: return "coin";
        case Kind::Gate: return "gate";
        case Kind::Finish: return "finish";
        // The break leads to the return after the switch, which also answers for a value outside
        // the enum.
        case Kind::Other: break;
    }
    return "other";
}

}  // namespace zantiro
