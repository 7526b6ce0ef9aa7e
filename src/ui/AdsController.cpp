/*
 * Runs the cycle of the secondary rewarded video: load, show, grant, load again. Start()
 * subscribes to the service and requests the first video, and ShowRewardAds() plays it once it is
 * ready. The rewarded event only raises `Isrewarded`; the closed event spends it on whichever
 * panel is visible, so the reward has to be reported before the close. After a close that one of
 * the panels handled, the next video is requested with a short delay.
 */
#include "ui/AdsController.h"

#include "core/Platform.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/engine/Time.h"
#include "ui/RadialProgress.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {

bool shown(const Ref<SceneObject>& p) {
    return p && p->activeInHierarchy();
}

}  // namespace

void AdsController::Awake() {
    // Remembered for OnDestroy(), which unsubscribes only in the instance that holds the claim.
    registered_ = claimInstance();
}

void AdsController::Start() {
    Services& s = engine().services();
    if (AdService* primary = s.ads[0])
        primary->initialize(GameSettings().getString("adPrimaryGameId"), testMode);
    unitId_ = GameSettings().getString("adSecondaryUnitId");
    rewardBasedVideo = s.ads[1];
    if (rewardBasedVideo) {
        // The handlers capture `this`, so it is also passed as owner; OnDestroy() can then remove
        // both before the pointer dangles.
        rewardBasedVideo->rewarded.subscribe([this] { HandleRewardBasedVideoRewarded(); }, this);
        rewardBasedVideo->closed.subscribe([this](AdResult r) { HandleRewardBasedVideoClosed(r); }, this);
    }
    RequestRewardBasedVideo();
}

void AdsController::OnDestroy() {
    // At shutdown the app takes the service out of the engine before it goes: then there is
    // nothing left to unsubscribe from.
    if (registered_ && rewardBasedVideo && engine().services().ads[1] == rewardBasedVideo) {
        rewardBasedVideo->rewarded.unsubscribeOwner(this);
        rewardBasedVideo->closed.unsubscribeOwner(this);
    }
}

void AdsController::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->load(unitId_);
}

void AdsController::ShowRewardAds() {
    // Checked before the countdown is touched; otherwise a missing video would stop the revive
    // offer and count a video that never played.
    if (!rewardBasedVideo || !rewardBasedVideo->isReady(unitId_)) return;
    if (RadialProgress* r = UIManager::Countdown()) {
        r->StopCount();
        r->VideoCount += 1;
    }
    rewardBasedVideo->show(unitId_);
}

void AdsController::HandleRewardBasedVideoRewarded() {
    Isrewarded = true;
}

void AdsController::HandleRewardBasedVideoClosed(AdResult /*result*/) {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    // The panels are tested in this order and the first visible one takes the reward. Each branch
    // lowers the flag as it grants, so one video can't pay out twice.
    if (shown(ui->GameOptions)) {
        if (Isrewarded) {
            Time::setTimeScale(1);
            Isrewarded = false;
            int type = ScoreManager::Instance() ? ScoreManager::Instance()->TypeOfLevel : 0;
            // 0 marks the type as open, the same value ScreenLoader writes for the levels that
            // start open.
            Prefs().SetInt(UIManager::lockKey(ui->StoreLevel, type), 0);
            ui->StartGameAfterVideo();
        }
    } else if (shown(ui->MainButtons)) {
        if (Isrewarded) {
            Isrewarded = false;
            if (SoundManager* sm = SoundManager::Instance()) sm->WatchVideo = true;
            ui->ChangeButtonTexture();
        }
    } else if (shown(ui->SaveMEUI)) {
        if (Isrewarded) {
            Time::setTimeScale(1);
            Isrewarded = false;
            ui->SaveCount += 1;
            ui->ResumeAfterAd();
        } else {
            // Only the revive offer reacts to an unearned reward; the other two panels just stay
            // as they are.
            ui->SaveMeSkip();
        }
    } else {
        return;  // no routed panel: nothing granted, no new video
    }
    Invoke(&AdsController::RequestRewardBasedVideo, kRequestDelay);
}

}  // namespace zantiro
