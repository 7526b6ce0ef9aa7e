/*
 * Decides whether road objects may act and ties each item's removal to a single request for a new
 * entry. removeItem logs, destroys and then calls requestEntry, whose flag on the RoadItem makes
 * repeated requests harmless.
 */
#include "core/RoadLifecycle.h"

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadItem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace zantiro {

PlayerController* RoadLifecycle::activeController() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    PlayerController* pc = gm->playerController.get();
    if (!pc) return nullptr;
    // Checked last, so a finished run counts as inactive even while its controller still exists.
    if (gm->gameState() == GameState::GameOver) return nullptr;
    return pc;
}

float RoadLifecycle::playerZ(const PlayerController& controller) { return controller.transform().position().z; }

void RoadLifecycle::requestEntry(PlayerController& controller, SceneObject& item) {
    if (RoadItem* info = item.GetComponent<RoadItem>()) {
        if (info->entryRequested) return;
        // Set before the call, so a request that comes back for the same item stops at the check
        // above.
        info->entryRequested = true;
    }
    controller.CreateCollectibles();
}

void RoadLifecycle::removeItem(PlayerController& controller, SceneObject& item, const char* reason) {
    if (item.destroyed()) return;
    const RoadItem* info = item.GetComponent<RoadItem>();
    if (Log::eventsEnabled()) {
        // Logged before requestEntry sets the flag, so "requested" tells whether this removal is
        // the one that asks.
        Log::event({{"event", "item_removed"},
                    {"entry", info ? info->entry : -1},
                    {"kind", RoadItem::kindName(info ? info->kind : RoadItem::kindForTag(item.tag()))},
                    {"z", item.transform().position().z},
                    {"reason", reason},
                    {"requested", !(info && info->entryRequested)}});
    }
    item.engine().Destroy(&item);
    requestEntry(controller, item);
}

}  // namespace zantiro
