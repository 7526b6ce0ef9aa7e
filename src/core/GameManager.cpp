/*
 * Drives the run from the scene's start to its end and raises GameStateChanged on each real change
 * of state. Start sets frame rate and quality, resets the score and prepares the game; the first
 * Playing hands the chosen set-up to the player controller and the score manager. Deaths and
 * crashes arrive as class-wide events and lead to GameOver and PreGameOver. A restart reloads the
 * scene, so its request travels in the static isRestart.
 */
#include "core/GameManager.h"

#include "core/CharacterManager.h"
#include "core/Platform.h"
#include "core/PlayerController.h"
#include "core/RunSong.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/services/NotificationService.h"

namespace zantiro {

void GameManager::Awake() {
    claimInstance();
    // 0 means no level is stored yet; levels count from 1.
    if (Prefs().GetInt("LevelNumber", 0) == 0) Prefs().SetInt("LevelNumber", 1);
}

RunSetup GameManager::chosenRun() {
    const ScoreManager* score = ScoreManager::Instance();
    const CharacterManager* vehicles = CharacterManager::Instance();
    return RunSetup::of(Prefs().GetInt("LevelNumber", 0), score ? score->TypeOfLevel : 0,
                        vehicles ? vehicles->usableCharacterIndex() : 0, Prefs().GetInt("ForFirstTimeHint", 0) == 0);
}

void GameManager::OnEnable() {
    PlayerController::PlayerDied.subscribe([this] { GameOver(); }, this);
    Run::Crashed.subscribe([this] { CallPreOver(); }, this);
}

void GameManager::OnDisable() {
    // The events are class-wide and outlive this manager, while the lambdas hold `this`; left
    // subscribed, they would call into a manager that is gone.
    PlayerController::PlayerDied.unsubscribeOwner(this);
    Run::Crashed.unsubscribeOwner(this);
}

void GameManager::Start() {
    // The scene's rate (30) is the phone preset; a desktop window runs at its display's rate,
    // in step with the display where the driver allows it.
    const bool desktopWindow = QualitySettings::displayRefreshRate > 0;
    // A 144 Hz display gives a target of 144 with sync on; a reported rate of 0 keeps
    // targetFrameRate with sync off.
    Time::setTargetFrameRate(desktopWindow ? QualitySettings::displayRefreshRate : targetFrameRate);
    QualitySettings::vSyncCount = desktopWindow ? 1 : 0;
    QualitySettings::antiAliasing = 0;
    applyQualityPreset(QualitySettings::qualityLevel);
    QualitySettings::neverSleep = true;
    // Must precede PrepareGame, which on a restart goes straight to Playing and begins the score's
    // run there.
    if (ScoreManager* s = ScoreManager::Instance()) s->Reset();
    PrepareGame();
}

void GameManager::applyQualityPreset(int index) {
    // Presets 1 to 4 leave the shadow settings as they are.
    if (index == 5) {
        QualitySettings::shadowCascades = 2;
        QualitySettings::shadowDistance = 70;
    } else if (index == 0) {
        QualitySettings::shadowCascades = 0;
        QualitySettings::shadowDistance = 15;
    }
}

void GameManager::setGameState(GameState s) {
    if (s == _gameState) return;
    GameState old = _gameState;
    _gameState = s;
    // The run begins with its first Playing: its set-up is read from the choice once, here.
    if (s == GameState::Playing)
        if (PlayerController* pc = playerController.get(); pc && !pc->run().started()) {
            // Done before GameStateChanged is raised, so its listeners find the run already set
            // up. A revive finds the run started and keeps its set-up.
            RunSetup run = chosenRun();
            run.song = songRequest(run, *pc);
            pc->beginRun(run);
            if (ScoreManager* score = ScoreManager::Instance()) score->beginRun(run);
        }
    Log::event({{"event", "state"}, {"new", gameStateName(s)}, {"old", gameStateName(old)}});
    if (GameStateChanged.hasListeners()) GameStateChanged(s, old);
}

void GameManager::PrepareGame() {
    setGameState(GameState::Prepare);
    // A new manager already stands in Prepare, so the call above raises nothing for it. Clearing
    // the flag makes one restart request count for one load.
    if (isRestart) {
        isRestart = false;
        setGameState(GameState::Playing);
    }
}

void GameManager::GameOver() {
    if (SoundManager* sm = SoundManager::Instance()) {
        if (!sm->background.empty()) sm->StopMusic();
        sm->PlaySound(sm->gameOver, false, true, 1);
    }
    setGameState(GameState::GameOver);
}

void GameManager::RestartGame(float delay) {
    // Read by the PrepareGame of the manager that the reload in restartAfter brings.
    isRestart = true;
    StartRoutine(restartAfter(delay));
}

Routine GameManager::restartAfter(float delay) {
    co_await WaitForSeconds{delay};
    engine().LoadScene(engine().activeSceneName());
}

void GameManager::HidePlayer() {
    if (playerController) playerController->gameObject().SetActive(false);
}

void GameManager::ShowPlayer() {
    if (playerController) playerController->gameObject().SetActive(true);
}

void GameManager::ScheduleCustom(const std::string& message) {
    NotificationService* n = engine().services().notifications;
    if (!n) return;
    LocalNotification note;
    note.id = Random::Range(0, 2147483647);
    note.delaySeconds = 86400;
    note.title = GameSettings().getString("gameTitle");
    note.message = message;
    note.ticker = "Ticker";
    note.sound = true;
    note.vibrate = true;
    note.light = false;
    note.smallIcon = NotificationIcon::Star;
    note.smallIconColor = Color(0, 0.5f, 0, 1);
    note.largeIcon = "app_icon";
    n->schedule(note);
}

void GameManager::CancelAll() {
    if (NotificationService* n = engine().services().notifications) n->cancelAll();
}

}  // namespace zantiro
