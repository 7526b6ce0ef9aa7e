/*
 * Removes a road item that leaves view behind the player, unless the run has finished or no
 * controller is active.
 */
#include "core/DestroyObject.h"

#include "core/PlayerController.h"
#include "core/RoadLifecycle.h"

namespace zantiro {

void DestroyObject::OnBecameInvisible() {
    PlayerController* pc = RoadLifecycle::activeController();
    if (!pc) return;
    if (transform().position().z < RoadLifecycle::playerZ(*pc) && !pc->run().finished())
        RoadLifecycle::removeItem(gameObject(), "invisible");
}

}  // namespace zantiro
