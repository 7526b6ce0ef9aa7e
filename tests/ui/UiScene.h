// The game scene's interface for tests: the canvas, selection screen, interface manager and
// rewarded-video bridge exactly as Main.json lays them out, around small stand-ins for the
// core (game manager, services, a run controller that does nothing by itself).
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "support/GameFixture.h"
#include "ui/AdsController.h"
#include "ui/RadialProgress.h"
#include "ui/UIManager.h"

namespace zantiro::test {

// Main.json's interface objects with the stand-ins. `coins` is the wallet at start.
nlohmann::json uiScene(int coins = 0);

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the scene (after any prefs a test set) and runs its first frame.
    void load(int coins = 0);
    void load(const nlohmann::json& scene);
    // uiScene with the garage's vehicle templates and models: a home that parks a vehicle.
    static nlohmann::json withVehicles(nlohmann::json scene);
    void frames(int n = 1) { world.step(n, kDt); }
    void seconds(float s) { world.run(s, kDt); }

    UIManager& ui() { return *UIManager::Instance(); }
    GameManager& gm() { return *GameManager::Instance(); }
    PlayerController& run() { return *gm().playerController; }
    RadialProgress& countdown() { return *UIManager::Countdown(); }
    ScoreManager& score() { return *ScoreManager::Instance(); }
    int wallet() { return CoinManager::Instance()->Coins; }
    void setWallet(int c) { CoinManager::Instance()->Coins = c; }
    GameState state() { return gm().gameState(); }
    // A run of `level` in `type` started from the home screen, as the level-type panel does it.
    void startRun(int level, int type);
    void crash() { gm().setGameState(GameState::PreGameOver); }
    bool visible(const std::string& path);
    std::string text(const std::string& path);
    bool analyticsHas(const std::string& name, int value = -1);
    // A person's tap on the control shown under that label or path (false when none is), and the
    // two frames of its press and release.
    bool tap(const std::string& name);
    // The controls a tap reaches now, by path.
    std::vector<std::string> tappable();

    static constexpr float kDt = 1.0f / 60;
    GameWorld world;
};

}  // namespace zantiro::test
