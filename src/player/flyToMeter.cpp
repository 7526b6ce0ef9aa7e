/*
 * Starts a move and a shrink of equal length on the effect's object and destroys that object when
 * the move completes.
 */
#include "player/flyToMeter.h"

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "platform/engine/Engine.h"
#include "platform/services/tween/Tweener.h"

namespace zantiro {

void flyToMeter::Start() {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    const Vec3 own = transform().position();
    const float zp = pc ? pc->transform().position().z : own.z;
    targetPosition.z = zp + kAhead;
    // The flight starts at the player's z, not the pick-up's: with the player at 100 it runs from
    // z 100 to 140.
    Tweener::move(gameObject(), targetPosition, kFlightSeconds, Ease::Linear)
        .from({own.x, own.y, zp})
        .onComplete([self = Ref<flyToMeter>(this)] {
            if (flyToMeter* f = self.get()) f->GameOver();
        });
    Tweener::scale(gameObject(), {0.2f, 0.2f, 0.2f}, kFlightSeconds, Ease::InOutSine).from({3, 3, 3});
}

void flyToMeter::GameOver() { engine().Destroy(&gameObject()); }

}  // namespace zantiro
