// The game scene's manager: the run's state machine and tuning record. A new one comes with every
// load of the game scene and replaces any older one.
#pragma once

#include "core/GameState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "run/RunSetup.h"

namespace zantiro {

class PlayerController;

class GameManager : public Component, public NewestWins<GameManager> {
public:
    // Class-wide (survive scene reloads).
    static inline Event<GameState, GameState> GameStateChanged;
    static inline bool isRestart = false;

    // Tuning record (scene values may replace these defaults).
    int targetFrameRate = 30;
    float width = 50;
    float speed = 200;
    float lenght = 25;
    int limitPlane = 60;
    float swipeForce = 2000;
    Color Maincolor1{1, 0.9215686f, 0.0156863f, 1}, Maincolor2{0, 1, 0, 1}, Maincolor3{1, 0, 0, 1};
    Color color1{1, 0.9215686f, 0.0156863f, 1}, color2{0, 1, 0, 1}, color3{1, 0, 0, 1};
    Ref<SceneObject> radial;  // the revive countdown's object
    int CountPerfect = 0;
    int IncreasePerfect = 1;
    int WhichTag = 0;  // colour number - 1 of the last colour gate passed
    Ref<PlayerController> playerController;

    GameState gameState() const { return _gameState; }
    void setGameState(GameState s);

    void PrepareGame();
    void StartGame() { setGameState(GameState::Playing); }
    void StartFromSaveme() { setGameState(GameState::Playing); }
    void CallPreOver() { setGameState(GameState::PreGameOver); }
    void CallOver() { setGameState(GameState::GameOver); }
    void GameOver();
    void RestartGame(float delay);
    void HidePlayer();
    void ShowPlayer();
    // The run the player chose, as the screens stored it ("LevelNumber", the score service's level
    // type, the garage's vehicle, the how-to seen): what a run begins from.
    static RunSetup chosenRun();
    // The daily-bonus reminder for tomorrow; the caller gives the text in the player's language.
    void ScheduleCustom(const std::string& message = "Claim your daily bonus.");
    void CancelAll();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The quality preset's effect on shadows (preset index 0..5).
    static void applyQualityPreset(int index);

private:
    Routine restartAfter(float delay);
    GameState _gameState = GameState::Prepare;
};

}  // namespace zantiro
