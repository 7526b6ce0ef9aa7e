// The revive offer: shown after a crash while revives remain, paid in coins or by a video, and
// the return to the run behind the hold-to-play pause with a 2-second shield.
#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "player/PauseGame.h"
#include "ui/RadialProgress.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

void UIManager::ShowGameOverUI() {
    if (shown(GameOverUI)) return;  // the final screen is built already: no offer over it
    if (SaveMeViewCoins) SaveMeViewCoins->setText(NumberFormat::current().integer(revivePrice()));
    placeRestart(0);  // alone under the offer: centred
    layout(Screen::Revive);  // showing SaveMEUI starts the countdown
    Log::event({{"event", "screen"}, {"screen", "revive_offer"}, {"price", revivePrice()}});
}

void UIManager::updateRevivePrice() {
    CoinManager* coins = CoinManager::Instance();
    const bool affordable = coins && coins->Coins >= revivePrice();
    setInteractable(BtnCoins, affordable);
    if (SaveMeViewCoins) SaveMeViewCoins->color = {1, 1, 1, affordable ? 1.0f : 0.5f};
}

void UIManager::SaveMeWithCoin() {
    PauseGame::resume();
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
            pc->run().setShielded(true);
            pc->ActiveCar();
        }
    }
    hide(SaveMEUI);  // stops the countdown
    show(SwipeToBegin);
    if (SoundManager* sm = SoundManager::Instance()) sm->PauseMusic();
    Invoke(&UIManager::DisableShield, 2.0f);
}

void UIManager::DisableShield() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->playerController) gm->playerController->run().setShielded(false);
}

}  // namespace zantiro
