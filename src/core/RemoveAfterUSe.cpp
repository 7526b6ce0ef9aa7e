/*
 * Every frame compares the item's z with the player's: an item at z 100 goes once the player
 * passes 120.
 */
#include "core/RemoveAfterUSe.h"

#include "core/PlayerController.h"
#include "core/RoadLifecycle.h"

namespace zantiro {

void RemoveAfterUSe::LateUpdate() {
    PlayerController* pc = RoadLifecycle::activeController();
    if (!pc) return;
    if (RoadLifecycle::playerZ(*pc) > transform().position().z + kBehind)
        RoadLifecycle::removeItem(gameObject(), "passed");
}

}  // namespace zantiro
