// The interface manager's start-up, state handler, run choice, frame tick and home screen.
#include <algorithm>
#include <cmath>

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/LevelRecords.h"
#include "core/Platform.h"
#include "platform/prefs/PreferenceStore.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/RectTransform.h"
#include "player/CameraController.h"
#include "ui/DailyRewards.h"
#include "ui/RadialProgress.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

namespace {

PlayerController* runController() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->playerController.get() : nullptr;
}

}  // namespace

RunSetup UIManager::playedRun() {
    const PlayerController* pc = runController();
    return pc && pc->run().started() ? pc->setup() : GameManager::chosenRun();
}

namespace {

int wallet() {
    CoinManager* c = CoinManager::Instance();
    return c ? c->Coins : 0;
}

// The screens as they change, for the event log (tests and tools follow a run by them).
void logScreen(const char* name, int level = -1) {
    nlohmann::json e{{"event", "screen"}, {"screen", name}};
    if (level >= 0) e["level"] = level;
    Log::event(std::move(e));
}

void logEvent(const std::string& name) {
    if (AnalyticsService* a = Engine::current().services().analytics) a->logEvent(name);
}

}  // namespace

std::string UIManager::lockKey(int levelNumber, int type) { return LevelRecords::lockKey(levelNumber, type); }

std::string UIManager::priceKey(int levelNumber, int type) { return LevelRecords::priceKey(levelNumber, type); }

std::string UIManager::starKey(int levelNumber, int type) { return LevelRecords::starKey(levelNumber, type); }

RadialProgress* UIManager::Countdown() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->radial ? gm->radial->GetComponent<RadialProgress>() : nullptr;
}

std::string UIManager::songName(int levelNumber) const {
    SoundManager* sm = SoundManager::Instance();
    if (!sm || levelNumber < 1 || levelNumber > static_cast<int>(sm->LevelSongname.size())) return {};
    return sm->LevelSongname[static_cast<size_t>(levelNumber - 1)];
}

// ---- creation, enabling, start

void UIManager::OnEnable() {
    GameManager::GameStateChanged.subscribe(
        [this](GameState n, GameState o) { GameManager_GameStateChanged(n, o); }, this);
    ScoreManager::ScoreUpdated().subscribe([this](int s) { OnScoreUpdated(s); }, this);
    DailyRewards::onClaimPrize.subscribe([this](int day) { OnClaimPrizeDailyRewards(day); }, this);
    // The run controller announces the hand-over instead of calling us: the core knows no screens.
    PlayerController::LoadingHandOver.subscribe([this] { HideLoading(); }, this);
    PlayerController::ProgressReached.subscribe([this](int percent) { showProgress(percent); }, this);
    PlayerController::SongHandedOver.subscribe([this] { HideGameOptions(); }, this);
    PlayerController::SongFailed.subscribe([this](PlayerController& pc, SongFailure failure, int httpStatus) {
        showSongFailure(pc, failure, httpStatus);
    }, this);
    PlayerController::NoInternet.subscribe(
        [this](PlayerController& pc, const std::string& probeUrl) { showNoInternet(pc, probeUrl); }, this);
    PlayerController::SongRetried.subscribe([this] { showLoadingAgain(); }, this);
    PlayerController::NextLevelSuggested.subscribe([this](int level) { showSuggestion(level); }, this);
    PlayerController::LeftMidRun.subscribe([this] { holdRun(); }, this);
    Button::anyClick.subscribe([this](Button&) { ButtonClickSound(); }, this);
    // Every wallet read-out follows the wallet the moment it changes (a daily-reward claim, a coin
    // taken in the run, a purchase), not only when its screen is next laid out.
    CoinManager::CoinsUpdated().subscribe([this](int) { showWallet(); }, this);
    // The run tells what happens to it; the read-outs follow.
    Run::Taken.subscribe([this](int taken) {
        if (GameCollect) GameCollect->setText(NumberFormat::current().integer(taken));
    }, this);
    Run::LapFinished.subscribe([this] { hideSongBar(); }, this);
    Run::Missed.subscribe([this] {
        if (LbLMiss)
            if (auto* anim = LbLMiss->GetComponent<UIAnimator>()) anim->Play("FadeOut");
        if (ShieldFill) ShieldFill->fillAmount = 0;
    }, this);
    // Loading is over: the hold-to-play overlay, and the how-to on the very first run.
    Run::Ready.subscribe([this](bool firstRun) {
        if (SwipeToBegin) SwipeToBegin->SetActive(true);
        if (loadingScreen) loadingScreen->SetActive(false);
        if (firstRun) {
            Prefs().SetInt("ForFirstTimeHint", 1);
            showHowToPlay();
        }
        handDownScreen();
    }, this);
    Run::Held.subscribe([this](bool held) {
        if (SwipeToBegin) SwipeToBegin->SetActive(held);
    }, this);
    Run::Scored.subscribe([this](int points, float streak) {
        if (LbLGetScore) {
            LbLGetScore->setText(NumberFormat::current().signedInteger(points));
            if (auto* anim = LbLGetScore->GetComponent<UIAnimator>()) anim->Play("ScoreGotAnim");
        }
        if (ShieldFill) ShieldFill->fillAmount = streak;
    }, this);
    Run::StreakEnded.subscribe([this] {
        if (ShieldFill) ShieldFill->fillAmount = 0;
    }, this);
    Run::Finished.subscribe([this] {
        const RunSetup run = playedRun();
        if (!run.imported()) CountStar(run.level, ScoreManager::Instance() ? ScoreManager::Instance()->Score : 0);
    }, this);
}

void UIManager::showWallet() {
    const std::string coins = NumberFormat::current().integer(wallet());
    if (GameViewCoins) GameViewCoins->setText(coins);
    if (coinText) coinText->setText(coins);
    if (SettingcoinText) SettingcoinText->setText(coins);
    // The game-over count shows the end-of-run coins arriving one by one; it catches up by itself.
    if (GameOverCoins && CoinsBefore < 0) GameOverCoins->setText(coins);
}

void UIManager::OnDisable() {
    GameManager::GameStateChanged.unsubscribeOwner(this);
    ScoreManager::ScoreUpdated().unsubscribeOwner(this);
    DailyRewards::onClaimPrize.unsubscribeOwner(this);
    PlayerController::LoadingHandOver.unsubscribeOwner(this);
    PlayerController::ProgressReached.unsubscribeOwner(this);
    PlayerController::SongHandedOver.unsubscribeOwner(this);
    PlayerController::SongFailed.unsubscribeOwner(this);
    PlayerController::NoInternet.unsubscribeOwner(this);
    PlayerController::SongRetried.unsubscribeOwner(this);
    PlayerController::NextLevelSuggested.unsubscribeOwner(this);
    PlayerController::LeftMidRun.unsubscribeOwner(this);
    Button::anyClick.unsubscribeOwner(this);
    CoinManager::CoinsUpdated().unsubscribeOwner(this);
    Run::Taken.unsubscribeOwner(this);
    Run::LapFinished.unsubscribeOwner(this);
    Run::Missed.unsubscribeOwner(this);
    Run::Ready.unsubscribeOwner(this);
    Run::Held.unsubscribeOwner(this);
    Run::Scored.unsubscribeOwner(this);
    Run::StreakEnded.unsubscribeOwner(this);
    Run::Finished.unsubscribeOwner(this);
}

// An endless run has no end to show progress to: the song bar goes once the first lap is done.
void UIManager::hideSongBar() {
    const Vec3 away{0, 10000, 0};
    // The background first: the bar may sit inside it.
    if (MusicsliderBg) MusicsliderBg->transform().setPosition(away);
    if (Musicslider) Musicslider->transform().setPosition(away);
}

void UIManager::Start() {
    // Language: the translation store is not part of the game yet, so the English texts stay.
    SetSensitivity();
    SetVibration();
    // The pop-up labels start invisible; their animations make them appear.
    // MISS in warning red, so it reads over the bright road; "+N" in white.
    if (LbLMiss) LbLMiss->color = {1, 0.28f, 0.32f, 0};
    if (LbLGetScore) LbLGetScore->color = {1, 1, 1, 0};
    // LAST PLAYED names the song of the last run that began (an imported one by its title), and
    // is not there before a first run.
    const std::string last = Prefs().GetString(kLastPlayedKey, "");
    if (MainSongName) MainSongName->setText(last);
    setShown(LastPlayed, !last.empty());
    setShown(MainSongName, !last.empty());
    scoreAnimator = score ? score->GetComponent<UIAnimator>() : nullptr;
    placementId = GameSettings().getString("adPrimaryPlacementId");

    ShowAfterLoad();
    dayCheck();
    // A scene reloaded into a run shows its run at once: no home to speak of.
    if (!GameManager::isRestart) logHome();
}

void UIManager::ShowAfterLoad() {
    if (GameViewCoins) GameViewCoins->setText(NumberFormat::current().integer(wallet()));
    if (score) score->setText(NumberFormat::current().integer(ScoreManager::Instance() ? ScoreManager::Instance()->Score : 0));
    layout(Screen::Home);
}

// ---- state handler

void UIManager::GameManager_GameStateChanged(GameState newState, GameState /*oldState*/) {
    switch (newState) {
        case GameState::Playing:
            ShowGameUI();
            break;
        case GameState::PreGameOver: {
            RadialProgress* r = Countdown();
            const bool reviveLeft = !r || r->VideoCount < RadialProgress::kRevivesPerKind ||
                                    r->CoinCount < RadialProgress::kRevivesPerKind;
            if (reviveLeft)
                Invoke(&UIManager::ShowGameOverUI, 0.1f);
            else
                Invoke(&UIManager::SaveMeSkip, 0.1f);
            break;
        }
        case GameState::GameOver:
            Invoke(&UIManager::SaveMeSkip, 0.1f);
            break;
        case GameState::Prepare:
        case GameState::Paused:
            break;
    }
}

void UIManager::ShowGameUI() {
    layout(Screen::Run);
    // Once per scene life: a revive comes back to Playing behind the hold-to-play pause instead.
    if (!Isloading) {
        Isloading = true;
        show(loadingScreen);
    }
}

// ---- choosing and starting a run

void UIManager::StartGame(int no) {
    StoreLevel = no == 0 ? 1 : no;
    raiseGameOptions();
    layout(Screen::LevelTypes);
    logScreen("level_types", StoreLevel);
}

void UIManager::StartGameFromLastPlayed() {
    StoreLevel = Prefs().GetInt("LevelNumber", 0);
    raiseGameOptions();
    layout(Screen::LevelTypes);
    logScreen("level_types", StoreLevel);
}

void UIManager::WhichTypeGame(int no) {
    if (SoundManager* sm = SoundManager::Instance()) sm->StopMusic();
    if (ScoreManager* sc = ScoreManager::Instance()) sc->TypeOfLevel = no;
    if (AnalyticsService* a = engine().services().analytics) {
        a->logEvent("Level_No_", "Level", StoreLevel);
        if (StoreLevel == kImportedLevel) a->logEvent("Level_type_play_my_song");
    }
    // An imported song's key is never written, so it reads open.
    const LevelRecords::Type rec = LevelRecords::type(StoreLevel, no);
    switch (rec.lock) {
        case LevelRecords::Lock::Open:
            logEvent("Level_type_Normal");
            startChosenRun();
            break;
        case LevelRecords::Lock::Video:
            logEvent("Level_type_Expert");
            ShowRewardedVideo();
            break;
        case LevelRecords::Lock::Coins: {
            const int price = rec.price;
            CoinManager* coins = CoinManager::Instance();
            if (!coins || coins->Coins < price) {
                showNotEnoughCoins(price);  // an answer, not silence
                return;
            }
            logEvent("Level_type_Endless");
            // The price and the opened lock together: a kill between them keeps neither.
            const std::string key = lockKey(StoreLevel, no);
            if (!coins->Transact(-price, [&key](PreferenceStore& p) { p.SetInt(key, 0); })) return;
            StartGameAfterVideo();
            break;
        }
    }
}

void UIManager::StartGameAfterVideo() {
    show(loadingScreen);
    startChosenRun();
}

// "LevelNumber" takes the chosen level (the run controller reads it there). From Prepare the run
// starts in this scene, after a run the scene reloads into it, during a run nothing more happens.
void UIManager::startChosenRun() {
    Prefs().SetInt("LevelNumber", StoreLevel);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->gameState() == GameState::Prepare) {
        // The score service read its best score at scene start, for the level played before;
        // without this the new level's stored best could be overwritten by a lower score.
        if (ScoreManager* sc = ScoreManager::Instance()) sc->Reset();
        gm->StartGame();
    }
    if (gm->gameState() == GameState::GameOver || gm->gameState() == GameState::PreGameOver)
        gm->RestartGame(0);
}

// Back to the screen the panel opened over (the list, or the results' suggestion); during a run
// the run's screens have taken over already.
void UIManager::HideGameOptions() {
    hide(GameOptions);
    if (screen_ != Screen::LevelTypes) return;
    screen_ = shown(GameOverUI) ? Screen::Results : shown(LevelList) ? Screen::LevelList : Screen::Home;
}

void UIManager::placeRestart(float x) {
    if (!restartBtn) return;
    if (auto* rt = restartBtn->GetComponent<RectTransform>()) rt->anchoredPosition.x = x;
}

void UIManager::HideLoading() {
    // LAST PLAYED: a built-in level by its song's name (the importer stores an imported title).
    const int level = playedRun().level;
    if (level != kImportedLevel && !songName(level).empty()) Prefs().SetString(kLastPlayedKey, songName(level));
    if (PlayerController* pc = runController()) {
        pc->StorePillars();
        pc->LoadCars();
    }
}

// ---- frame tick

void UIManager::FixedUpdate() { handDownScreen(); }

void UIManager::handDownScreen() {
    PlayerController* pc = runController();
    if (!pc) return;
    auto up = [](const Ref<SceneObject>& panel) { return panel && panel->activeSelf(); };
    pc->run().handDown({up(SwipeToBegin), up(HowToPlay), pauseControlPressed()});
}

void UIManager::Update() {
    const long long r = interval > 0 ? Time::frameCount() % interval : 0;
    if (r == 0 && shown(GameOverUI) && GameOverCoins && CoinsBefore < 0)
        GameOverCoins->setText(NumberFormat::current().integer(wallet()));

    GameManager* gm = GameManager::Instance();
    PlayerController* pc = runController();
    if (gm && pc && gm->gameState() == GameState::Playing && !pc->run().finished()) {
        const float z = pc->transform().position().z;
        // A song with no kept onsets has no road length: the bar stays empty.
        const float length = pc->roadPlan().length();
        if (Musicslider) Musicslider->setFill(length > 0 ? z / length : 0);
        // The distance only grows: a crash or the finish moves the controller back or away, and
        // the read-out would run backwards.
        const long long d = std::max(shownDistance_, std::llrint(static_cast<double>(z) - kDistanceOrigin));
        shownDistance_ = d;
        const std::string distance = FillIn(MultiLanguageText::Text("distancem"), {NumberFormat::current().integer(d)});
        if (LblDistance) LblDistance->setText(distance);
        if (LblDistanceOver) LblDistanceOver->setText(distance);
        if (CollectIcon) CollectIcon->color = PlayerController::effectColor(pc->run().colour());
        if (r == 0) {
            const RunSetup& run = pc->setup();
            if (!run.imported() && Lbl_LevelNo) Lbl_LevelNo->setText(songName(run.level));
        }
    }
    followPause();
    if (shown(SettingScreen)) refreshSettingScreen();
    const bool inRun = gm && gm->gameState() == GameState::Playing && (screen_ == Screen::Run || screen_ == Screen::Pause);
    if (inRun && !shown(HowToPlay))
        pauseKeys();
    else if (Input* in = engine().services().input; in && in->GetKeyDown(Key::Escape))
        BackPressed();
    if (shown(SaveMEUI)) updateRevivePrice();
    if (shown(HowToPlay)) closeHowToPlayByKey();
    if (shown(MainButtons)) {
        SoundManager* sm = SoundManager::Instance();
        if (sm && sm->WatchVideo) {
            show(BtnPlayMySong);
            hide(PlayMySong);
        }
        if (coinText) coinText->setText(NumberFormat::current().integer(wallet()));
    }
}

void UIManager::OnScoreUpdated(int /*newScore*/) {
    if (scoreAnimator) scoreAnimator->SetTrigger("NewScore");
    ScoreManager* sc = ScoreManager::Instance();
    if (!sc) return;
    if (score) score->setText(NumberFormat::current().integer(sc->Score));
    // The score service raises the event before it raises the high score: a new best shows now.
    if (bestScore) bestScore->setText(NumberFormat::current().integer(std::max(sc->HighScore, sc->Score)));
}

// Home's BEST is the best of the level it refers to (the last played one; before a first run the
// first level), read as the list card reads it, so home and the list never disagree. During a run
// the same label follows the score service for the type being played.
void UIManager::showHomeBest() {
    const int last = Prefs().GetInt("LevelNumber", 0);
    const int level = last >= 1 && last < kImportedLevel ? last : 1;
    if (bestScore) bestScore->setText(NumberFormat::current().integer(LevelRecords::best(level)));
}

// ---- other flow operations

// From the garage or the settings the home screen is laid out here. Once a run has taken place in
// this scene life its road, vehicles and read-outs are spent, so home is a fresh scene life (the
// coins are in the wallet already): the same home a start gives.
void UIManager::ShowHomeUI() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->gameState() != GameState::Prepare) {
        goHomeFresh();
        return;
    }
    layout(Screen::Home);
    logHome();
}

void UIManager::EndGame() {
    if (GameManager* gm = GameManager::Instance()) gm->GameOver();
}

void UIManager::RestartGame() {
    hideWinParticle();
    if (GameManager* gm = GameManager::Instance()) gm->RestartGame(0.2f);
}

void UIManager::StartGameFromShop() {
    if (GameManager* gm = GameManager::Instance()) gm->RestartGame(0);
}

void UIManager::showHowToPlay() {
    show(HowToPlay);
    // The hold-to-play overlay's parts wait under the panel; those it showed come back with it.
    swipeHiddenParts_.clear();
    if (!SwipeToBegin) return;
    for (Transform* part : SwipeToBegin->transform().children())
        if (part->gameObject().activeSelf()) {
            swipeHiddenParts_.push_back(&part->gameObject());
            part->gameObject().SetActive(false);
        }
}

void UIManager::hideHowToPlay() {
    hide(HowToPlay);
    for (const Ref<SceneObject>& part : swipeHiddenParts_)
        if (part) part->SetActive(true);
    swipeHiddenParts_.clear();
}

void UIManager::hideWinParticle() {
    if (CameraController* cam = engine().FindObjectOfType<CameraController>()) cam->HideWinParticle();
}

void UIManager::RetrySong() {
    if (PlayerController* pc = runController()) pc->RetrySong();
}

// A fresh scene, without the restart flag: the home screen, with the download (if one is still
// running) finishing into the cache behind it.
void UIManager::LeaveLoading() {
    logScreen("home_from_loading");
    goHomeFresh();
}

// No platform service reports reachability here; the song download finds out for itself.
bool UIManager::CheckInternetConnection() {
    return true;
}

}  // namespace zantiro
