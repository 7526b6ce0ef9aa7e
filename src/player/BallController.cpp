#include "player/BallController.h"

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadLifecycle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIAnimator.h"
#include "player/CameraController.h"
#include "ui/UIManager.h"

namespace zantiro {

void BallController::FixedUpdate() {
    if (gameObject().destroyed()) return;  // on its way out: a later step of this frame must not ask again
    PlayerController* pc = RoadLifecycle::activeController();
    if (!pc || pc->transform().position().z <= transform().position().z + kPassedBy) return;
    if (CompareTag(pc->CurrentTag)) {
        GameManager* gm = GameManager::Instance();
        UIManager* ui = UIManager::Instance();
        if (ui && ui->LbLMiss)
            if (auto* anim = ui->LbLMiss->GetComponent<UIAnimator>()) anim->Play("FadeOut");
        if (gm) {
            gm->CountPerfect = 0;
            gm->IncreasePerfect = 1;
        }
        if (pc->FireShield) pc->FireShield->SetActive(false);
        if (pc->camera)
            if (auto* cam = pc->camera->GetComponent<CameraController>()) cam->HideShieldParticle();
        if (ui && ui->ShieldFill) ui->ShieldFill->fillAmount = 0;
    }
    RoadLifecycle::removeItem(gameObject(), "missed");
}

}  // namespace zantiro
