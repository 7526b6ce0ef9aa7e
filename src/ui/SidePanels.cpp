// The side panels the run flow relies on: the stored steering and vibration switches, the daily
// reward, the unlocked play-my-song look and the game services' screens.
#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/services/GameServices.h"
#include "ui/DailyRewards.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

namespace {

constexpr float kSwipeForceLow = 5000;   // "Sensitivity" 1
constexpr float kSwipeForceHigh = 3700;  // any other value
constexpr long long kDaySeconds = 86400;

}  // namespace

void UIManager::SetSensitivity() {
    const bool low = Prefs().GetInt("Sensitivity", 0) == 1;
    setShown(SensitivityOnBtn, !low);
    setShown(SensitivityOffBtn, low);
    if (GameManager* gm = GameManager::Instance()) gm->swipeForce = low ? kSwipeForceLow : kSwipeForceHigh;
}

void UIManager::SetVibration() {
    const bool off = Prefs().GetInt("Vibration", 0) == 1;
    setShown(VibrationOnBtn, !off);
    setShown(VibrationOffBtn, off);
}

// The daily-reward panel comes with every start of the scene; "PlayDate" moves on once a whole
// day has passed since it. The panel's component decides what it offers.
void UIManager::dayCheck() {
    const std::string stored = Prefs().GetString("PlayDate", "");
    Log::info("RewardDate=" + stored);
    show(NewRewardUI);
    if (!DailyRewards::clock) return;  // no date source: nothing to record
    const long long now = DailyRewards::clock();
    newDate = DailyRewards::dateText(now);
    if (stored.empty()) {
        Log::info("New Reward!");
        Prefs().SetString("PlayDate", newDate);
        return;
    }
    oldDate = stored;
    long long then = 0;
    // A stored date that no longer reads as one is replaced, as if a day had passed.
    if (!DailyRewards::parseDate(stored, then) || (now - then) / kDaySeconds >= 1) {
        Log::info("New Reward!");
        Prefs().SetString("PlayDate", newDate);
    }
}

void UIManager::OnClaimPrizeDailyRewards(int day) {
    DailyRewards* rewards = NewRewardUI ? NewRewardUI->GetComponent<DailyRewards>() : nullptr;
    const int coins = rewards ? rewards->rewardCoins(day) : 0;
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(sm->rewarded);
    if (GameManager* gm = GameManager::Instance()) gm->ScheduleCustom();
    if (CoinManager* wallet = CoinManager::Instance()) wallet->AddCoins(coins);
}

void UIManager::ChangeButtonTexture() {
    show(BtnPlayMySong);
    hide(PlayMySong);
}

void UIManager::ShowLeaderboardUI() {
    if (GameServices* g = engine().services().gameServices) g->showLeaderboards();
}

void UIManager::ShowAchievementsUI() {
    GameServices* g = engine().services().gameServices;
    if (!g) return;
    if (g->isInitialized())
        g->showAchievements();
    else
        g->initialize();
}

}  // namespace zantiro
