#include "player/BallController.h"

#include <string>

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadLifecycle.h"
#include "player/CameraController.h"
#include "player/VehicleSet.h"

namespace zantiro {

namespace {
const std::string kColourTags[] = {"Color1", "Color2", "Color3"};
}  // namespace

void BallController::FixedUpdate() {
    if (gameObject().destroyed()) return;  // on its way out: a later step of this frame must not ask again
    PlayerController* pc = RoadLifecycle::activeController();
    if (!pc || pc->transform().position().z <= transform().position().z + kPassedBy) return;
    // An item of the colour in force that went by is a miss.
    if (const int no = pc->run().colour(); no >= 1 && no <= 3 && CompareTag(kColourTags[no - 1])) {
        GameManager* gm = GameManager::Instance();
        Run::Missed();
        if (gm) {
            gm->CountPerfect = 0;
            gm->IncreasePerfect = 1;
        }
        if (pc->vehicles().fireShield) pc->vehicles().fireShield->SetActive(false);
        if (pc->camera)
            if (auto* cam = pc->camera->GetComponent<CameraController>()) cam->HideShieldParticle();
    }
    RoadLifecycle::removeItem(gameObject(), "missed");
}

}  // namespace zantiro
