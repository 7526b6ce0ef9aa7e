#include "player/BallController.h"

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadLifecycle.h"
#include "player/CameraController.h"

namespace zantiro {

void BallController::FixedUpdate() {
    if (gameObject().destroyed()) return;  // on its way out: a later step of this frame must not ask again
    PlayerController* pc = RoadLifecycle::activeController();
    if (!pc || pc->transform().position().z <= transform().position().z + kPassedBy) return;
    if (CompareTag(pc->CurrentTag)) {
        GameManager* gm = GameManager::Instance();
        Run::Missed();
        if (gm) {
            gm->CountPerfect = 0;
            gm->IncreasePerfect = 1;
        }
        if (pc->FireShield) pc->FireShield->SetActive(false);
        if (pc->camera)
            if (auto* cam = pc->camera->GetComponent<CameraController>()) cam->HideShieldParticle();
    }
    RoadLifecycle::removeItem(gameObject(), "missed");
}

}  // namespace zantiro
