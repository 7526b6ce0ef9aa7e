// Showing a rewarded video: the primary service when it is ready, otherwise the secondary one
// through AdsController. A finished primary video is routed by the visible panel.
#include "core/Platform.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/engine/Time.h"
#include "ui/AdsController.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

void UIManager::ShowVideoAds() {
    ShowRewardedVideo();
}

void UIManager::ShowRewardedVideo() {
    AdService* primary = engine().services().ads[0];
    if (primary && primary->isReady(placementId)) {
        StartRoutine(WaitForAd());
    } else if (AdsController* ads = AdsController::Instance()) {
        ads->ShowRewardAds();
    }
}

Routine UIManager::WaitForAd() {
    for (;;) {
        AdService* primary = engine().services().ads[0];
        if (!primary) co_return;
        if (primary->isReady(placementId)) {
            // The video may outlive this scene life; its result then goes nowhere.
            Ref<UIManager> self(this);
            primary->show(placementId, [self](AdResult r) {
                if (UIManager* ui = self.get()) ui->AdFinished(r);
            });
            co_return;
        }
        co_await NextFrame{};
    }
}

void UIManager::AdFinished(AdResult result) {
    if (result != AdResult::Finished) return;  // the offer, if shown, runs on
    if (shown(GameOptions)) {
        Time::setTimeScale(1);
        const int type = ScoreManager::Instance() ? ScoreManager::Instance()->TypeOfLevel : 0;
        Prefs().SetInt(lockKey(StoreLevel, type), 0);
        StartGameAfterVideo();
    } else if (shown(MainButtons)) {
        if (SoundManager* sm = SoundManager::Instance()) sm->WatchVideo = true;
        ChangeButtonTexture();
        if (!pendingImport_.empty()) ShowBrowser();  // a dropped file waited for this
    } else if (shown(SaveMEUI)) {
        SaveCount += 1;
        ResumeAfterAd();
    }
}

}  // namespace zantiro
