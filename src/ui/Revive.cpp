// The revive offer: shown after a crash while revives remain, paid in coins or by a video, and
// the return to the run behind the hold-to-play pause with a 2-second shield.
#include "ui/UIManager.h"

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "platform/engine/Time.h"
#include "ui/RadialProgress.h"
#include "ui/RunControllerCalls.h"
#include "ui/UiVisibility.h"

namespace zantiro {

void UIManager::clearPause() { Time::setTimeScale(1); }

void UIManager::ShowGameOverUI() {
    if (SaveMeViewCoins) SaveMeViewCoins->setText(std::to_string(revivePrice()));
    show(header, score, restartBtn, SaveMEUI);  // showing SaveMEUI starts the countdown
    hide(playBtn, MainButtons, BottomPanel);
}

void UIManager::updateRevivePrice() {
    CoinManager* coins = CoinManager::Instance();
    const bool affordable = coins && coins->Coins >= revivePrice();
    setInteractable(BtnCoins, affordable);
    if (SaveMeViewCoins) SaveMeViewCoins->color = {1, 1, 1, affordable ? 1.0f : 0.5f};
}

void UIManager::SaveMeWithCoin() {
    clearPause();
    // A second tap before the run resumes would pay again for the same revive.
    if (IsInvoking(&UIManager::ResumeGame)) return;
    const int price = revivePrice();
    CoinManager* coins = CoinManager::Instance();
    if (!coins || coins->Coins < price) return;
    if (RadialProgress* r = Countdown()) r->CoinCount += 1;
    SaveCountFromCoin += 1;
    Time::setTimeScale(1);
    Invoke(&UIManager::ResumeGame, 0.2f);
    coins->RemoveCoins(price);
}

void UIManager::ResumeAfterAd() {
    Time::setTimeScale(1);
    Invoke(&UIManager::ResumeGame, 0.2f);
}

void UIManager::ResumeGame() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->StartFromSaveme();  // Playing: ShowGameUI through the state handler
        if (PlayerController* pc = gm->playerController.get()) {
            runcalls::setShield(pc, true);
            runcalls::activeCar(pc);
        }
    }
    hide(SaveMEUI);  // stops the countdown
    show(SwipeToBegin);
    if (SoundManager* sm = SoundManager::Instance()) sm->PauseMusic();
    Invoke(&UIManager::DisableShield, 2.0f);
}

void UIManager::DisableShield() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->playerController) runcalls::setShield(gm->playerController.get(), false);
}

}  // namespace zantiro
