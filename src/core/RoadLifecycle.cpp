/*
 * Gives the road behaviours one nullable controller pointer to test, and sends their removals
 * through one place that logs an item before destroying it.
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
    if (gm->gameState() == GameState::GameOver) return nullptr;
    return pc;
}

float RoadLifecycle::playerZ(const PlayerController& controller) { return controller.transform().position().z; }

void RoadLifecycle::removeItem(SceneObject& item, const char* reason) {
    // Destruction waits for the end of the frame, so a second call in between would log the item
    // twice.
    if (item.destroyed()) return;
    const RoadItem* info = item.GetComponent<RoadItem>();
    if (Log::eventsEnabled()) {
        // An item without a RoadItem still gets a line, with entry -1 and its kind worked out from
        // its tag.
        Log::event({{"event", "item_removed"},
                    {"entry", info ? info->entry : -1},
                    {"kind", RoadItem::kindName(info ? info->kind : RoadItem::kindForTag(item.tag()))},
                    {"z", item.transform().position().z},
                    {"reason", reason}});
    }
    item.engine().Destroy(&item);
}

}  // namespace zantiro
