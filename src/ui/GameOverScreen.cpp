// The final game-over screen: score, best score, collected items, title, level-type badge, song
// name, stars, new-best badge and the end-of-run coins; the stars stored once per run and never
// lowered, and a new best submitted to the level's leaderboard.
#include <algorithm>
#include <cmath>

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/GameServices.h"
#include "player/PauseGame.h"
#include "run/LevelRules.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

namespace {

constexpr int kCoinsForAll = 50;  // end-of-run coins when every collectible was taken
constexpr int kLeaderboardLevels = 17;

}  // namespace

float UIManager::TakenShare(int collected, int total) {
    if (total <= 0) return 1;  // nothing to take: all of it taken
    return std::clamp(static_cast<float>(collected) / static_cast<float>(total), 0.0f, 1.0f);
}

int UIManager::StarsFor(bool finished, int collected, int total) {
    if (!finished) return 0;
    const float share = TakenShare(collected, total);
    return 1 + (share >= kTwoStarShare) + (share >= kThreeStarShare);
}

std::string UIManager::collectedText(int collected, int total) {
    const NumberFormat f = NumberFormat::current();
    const long long percent = std::lround(TakenShare(collected, total) * 100);
    return f.digits(std::to_string(collected) + "/" + std::to_string(std::max(total, 0))) + "  " + f.percent(percent);
}

int UIManager::runStars() const {
    GameManager* gm = GameManager::Instance();
    const PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    if (!pc) return 0;
    const Run& run = pc->run();
    return StarsFor(run.finished() || run.laps() > 0, run.taken(), run.toTake());
}

void UIManager::SaveMeSkip() {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    ScoreManager* sc = ScoreManager::Instance();
    const int collected = pc ? pc->run().taken() : 0;
    const int total = pc ? pc->run().toTake() : 0;
    const int runScore = sc ? sc->Score : 0;
    const int best = sc ? sc->HighScore : 0;
    const bool newBest = sc && sc->HasNewHighScore;
    const RunSetup run = playedRun();
    const int type = run.type;
    const bool completed = pc && pc->run().finished();

    // 1-2: collected items and the coins they earn. The coins are stored at once (a game quit
    // during the count keeps them); the count on screen only shows them, one per frame, from the
    // wallet before. A run that earned nothing still gets one.
    if (Collected) Collected->setText(collectedText(collected, total));
    GiveCoin = total > 0 ? collected * kCoinsForAll / total : 0;
    if (CoinManager* coins = CoinManager::Instance()) {
        CoinsBefore = coins->Coins;
        coins->AddCoins(std::max(GiveCoin, 1));
    }
    if (RunCoins) RunCoins->setText(NumberFormat::current().signedInteger(0));  // the run's own coins; GameOverCoins is the wallet
    StartRoutine(CoinAnimation());
    // 3
    if (Overscore) Overscore->setText(NumberFormat::current().integer(runScore));
    if (OverbestScore) OverbestScore->setText(NumberFormat::current().integer(best));
    setShown(bestbadge, newBest);
    // 4
    PauseGame::resume();
    if (SoundManager* sm = SoundManager::Instance()) sm->StopMusic();
    if (pc) pc->DestroyPlane();
    // 5
    placeRestart(-kResultsButtonOffset);  // beside HOME, the pair centred
    layout(Screen::Results);
    // 6
    AnalyticsService* analytics = engine().services().analytics;
    if (completed) {
        if (analytics) analytics->logEvent("Level_Completed");
        show(Title_complete);
    } else {
        if (analytics) analytics->logEvent("Level_Over");
        show(Title_over);
    }
    // 7: the stars of a finished run were counted at the finish line already.
    const int level = run.level;
    if (level != kImportedLevel) CountStar(level, runScore);
    // 8: level-type badge (its row says which; some types have none)
    if (const LevelRules* rules = LevelRules::of(type)) {
        switch (rules->badge) {
            case LevelRules::Badge::Endless: show(ImgEndless, TextEndless); break;
            case LevelRules::Badge::Expert: show(ImgExpert, TextExpert); break;
            case LevelRules::Badge::Normal: show(ImgNormal, TextNormal); break;
            case LevelRules::Badge::None: break;
        }
    }
    // 9
    LevelNo = level;
    if (level != kImportedLevel && LevelName) LevelName->setText(songName(level));
    // 10: the stars fill one after the other, each with its sound.
    const int stars = runStars();
    StartRoutine(RevealStars(stars));
    // 11
    if (newBest) SubmitScore(LevelNo, type);
    // 12
    if (sc) sc->Reset();
    // 13: loaded resources are owned by the objects that use them; nothing is left to release.

    const int coins = GiveCoin > 0 ? GiveCoin : 1;
    lastResult = {level, type, runScore, best, stars, collected, total, coins, completed, newBest};
    hasResult = true;
    Log::event({{"event", "screen"},
                {"screen", "game_over"},
                {"level", level},
                {"type", type},
                {"score", runScore},
                {"stars", stars},
                {"completed", completed},
                {"coins", coins}});
}

// Real time: the game-over screen may open while the time scale is still 0.
Routine UIManager::RevealStars(int stars) {
    const Panel slots[] = {OverStar1, OverStar2, OverStar3};
    for (int i = 0; i < stars && i < 3; ++i) {
        co_await WaitForSecondsRealtime{kStarRevealSeconds};
        show(slots[i]);
        if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(sm->star);
    }
}

void UIManager::CountStar(int number, int /*score*/) {
    if (StarCounted) return;
    StarCounted = true;
    const int stars = runStars();
    const std::string key = starKey(number, playedRun().type);
    if (stars >= Prefs().GetInt(key, 0)) Prefs().SetInt(key, stars);
    Log::info("updated  = " + key);
}

void UIManager::SubmitScore(int /*levelno*/, int type) {
    GameServices* services = engine().services().gameServices;
    if (!services || LevelNo < 1 || LevelNo > kLeaderboardLevels) return;
    const LevelRules* rules = LevelRules::of(type);
    const nlohmann::json& ids = GameSettings().value(rules ? rules->leaderboard : "leaderboardOther");
    const size_t i = static_cast<size_t>(LevelNo - 1);
    if (!ids.is_array() || i >= ids.size() || !ids[i].is_string()) {
        Log::warning("settings: no leaderboard id for level " + std::to_string(LevelNo));
        return;
    }
    ScoreManager* sc = ScoreManager::Instance();
    services->reportScore(ids[i].get<std::string>(), sc ? sc->Score : 0);
}

// One coin a frame on screen, each with a tick; the coin comes before the count is compared, as
// the stored total has the one coin of a run that earned nothing.
Routine UIManager::CoinAnimation() {
    do {
        co_await WaitForSeconds{0.01f};
        if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(sm->tick);
        GivenCoin += 1;
        if (GameOverCoins && CoinsBefore >= 0) GameOverCoins->setText(NumberFormat::current().integer(CoinsBefore + GivenCoin));
        if (RunCoins) {
            RunCoins->setText(NumberFormat::current().signedInteger(GivenCoin));
        }
    } while (GivenCoin < GiveCoin);
    CoinsBefore = -1;
}

}  // namespace zantiro
