// The run's state machine, restart, score, coins, sound slots and switches.
#include <gtest/gtest.h>

#include <vector>

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/Time.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

using nlohmann::json;

// Runs the game's managers in a small scene built from JSON and checks their states, stored values
// and events. The fixture loads that scene and steps one frame before each of its tests, so the
// managers can be reached through Instance(). Tests that need a preference or display setting in
// place before loading build their own world instead. Listeners go on events that outlive a test's
// locals, so they are removed again before those locals are gone.
json miniScene(int initialCoins = 40) {
    return json::parse(R"({
      "scene": "Main",
      "objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "playerController": "RunController"}]},
        {"name": "Services", "components": [
          {"type": "ScoreManager", "executionOrder": -20},
          {"type": "CoinManager", "executionOrder": -20, "initialCoins": )" + std::to_string(initialCoins) + R"(},
          {"type": "SoundManager", "executionOrder": -20, "coin": {"clip": "synth:coin"},
           "gameOver": {"clip": "synth:gameOver"}, "background": [{}],
           "bgmSource": "Services/Music", "sfxSource": "Services/Effects"}],
         "children": [
          {"name": "Music", "components": [{"type": "AudioSource", "channel": "music"}]},
          {"name": "Effects", "components": [{"type": "AudioSource", "channel": "sfx"}]}]},
        {"name": "RunController", "position": [0, 0, 66], "components": [{"type": "PlayerController"}]}
      ]})");
}

// Records state changes for as long as it lives, as pairs of new state then old state. The
// listener holds this, so the log must stay where it was built.
struct StateLog {
    std::vector<std::pair<GameState, GameState>> changes;
    Event<GameState, GameState>::Id id;
    StateLog() {
        id = GameManager::GameStateChanged.subscribe([this](GameState n, GameState o) { changes.push_back({n, o}); });
    }
    ~StateLog() { GameManager::GameStateChanged.unsubscribe(id); }
};

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.loadSceneJson(miniScene());
        world.step();
    }
    test::GameWorld world;
};

// Four calls give two changes: setting Prepare again and the second StartGame ask for the state
// already held and raise nothing.
TEST_F(GameStateTest, OnlyRealChangesRaiseTheEvent) {
    StateLog log;
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->gameState(), GameState::Prepare);
    gm->setGameState(GameState::Prepare);
    gm->StartGame();
    gm->StartGame();
    gm->CallPreOver();
    ASSERT_EQ(log.changes.size(), 2u);
    EXPECT_EQ(log.changes[0], std::make_pair(GameState::Playing, GameState::Prepare));
    EXPECT_EQ(log.changes[1], std::make_pair(GameState::PreGameOver, GameState::Playing));
}

// A desktop window runs at its display's refresh rate with vsync; without one (headless, a phone
// build) the scene's 30 holds.
TEST(GameManagerFrameRate, FollowsTheDisplayInADesktopWindowElseTheScene) {
    for (const int display : {0, 60, 144}) {
        SCOPED_TRACE(display);
        // Set before the scene loads, so the manager already finds it when it starts.
        QualitySettings::displayRefreshRate = display;
        test::GameWorld world;
        world.loadSceneJson(miniScene());
        world.step();
        EXPECT_EQ(Time::targetFrameRate(), display > 0 ? display : 30);
        EXPECT_EQ(QualitySettings::vSyncCount, display > 0 ? 1 : 0);
    }
    // The setting is static and would carry over into later tests. The checks in the loop are not
    // fatal, so a failed one still gets here.
    QualitySettings::displayRefreshRate = 0;
}

TEST_F(GameStateTest, RestartReloadsIntoPlayingOnceAndKeepsServices) {
    GameManager* first = GameManager::Instance();
    ScoreManager* score = ScoreManager::Instance();
    first->StartGame();
    first->GameOver();
    // Created after GameOver, so it holds only what the restart itself causes.
    StateLog log;
    first->RestartGame(0);
    // The reload is not done within the RestartGame call; these frames let it finish.
    world.step(3);
    GameManager* second = GameManager::Instance();
    ASSERT_NE(second, nullptr);
    // After the reload the old pointer is only compared, never followed.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameState(), GameState::Playing);
    ASSERT_EQ(log.changes.size(), 1u);
    // The old state is Prepare, not GameOver, because the change comes from the new manager, which
    // begins in Prepare.
    EXPECT_EQ(log.changes[0], std::make_pair(GameState::Playing, GameState::Prepare));
    EXPECT_FALSE(GameManager::isRestart);
    EXPECT_EQ(ScoreManager::Instance(), score);  // the surviving copy, not the reloaded one
}

// No frame is stepped in between: the static call reaches the current manager and ends the run at
// once.
TEST_F(GameStateTest, PlayerDiedEndsTheRun) {
    GameManager::Instance()->StartGame();
    PlayerController::PlayerDied();
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::GameOver);
}

// The key joins level and type with no separator, so 10 and 5 give HIGHSCORE105. Levels 0 and 999
// give an empty key.
TEST_F(GameStateTest, BestScoreKeysAndLevelsWithoutOne) {
    struct Case {
        int level, type;
        const char* key;
    } cases[] = {{1, 1, "HIGHSCORE11"}, {10, 5, "HIGHSCORE105"}, {3, 2, "HIGHSCORE32"}, {11, 2, "HIGHSCORE112"}, {18, 5, "HIGHSCORE185"}, {0, 2, ""}, {999, 1, ""}};
    for (const Case& c : cases) EXPECT_EQ(ScoreManager::highScoreKey(c.level, c.type), c.key);

    ScoreManager* s = ScoreManager::Instance();
    world.prefs().SetInt("LevelNumber", 10);
    s->TypeOfLevel = 5;
    // Level and type are set first, because the best belongs to the pair in force when the score
    // is reset.
    s->Reset();
    s->AddScore(7);
    EXPECT_EQ(world.prefs().GetInt("HIGHSCORE105", -1), 7);
    EXPECT_TRUE(s->HasNewHighScore);
    // The score stays at 7, level with the best just stored. The flag turns false again, so it
    // speaks for the latest AddScore and not for the whole run.
    s->AddScore(0);  // equal to the best is not a new best
    EXPECT_FALSE(s->HasNewHighScore);
}

// A choice stored while the run goes on (the type panel over the results, the level list) leaves
// the run's best where the run began.
TEST_F(GameStateTest, TheRunsBestIsKeptForTheLevelAndTypeItBeganWith) {
    ScoreManager* s = ScoreManager::Instance();
    world.prefs().SetInt("LevelNumber", 3);
    s->TypeOfLevel = 2;
    world.prefs().SetInt("HIGHSCORE32", 4);
    // Entering Playing reads the best, 4, from HIGHSCORE32 and ties the run to level 3, type 2.
    // The later switch to level 5, type 4 must not redirect the 9 to HIGHSCORE54.
    GameManager::Instance()->setGameState(GameState::Playing);
    EXPECT_EQ(s->HighScore, 4);
    world.prefs().SetInt("LevelNumber", 5);
    s->TypeOfLevel = 4;
    s->AddScore(9);
    EXPECT_EQ(world.prefs().GetInt("HIGHSCORE32", -1), 9);
    EXPECT_FALSE(world.prefs().HasKey("HIGHSCORE54"));
}

TEST_F(GameStateTest, ImportedLevelRaisesBestButStoresNothing) {
    ScoreManager* s = ScoreManager::Instance();
    int raised = -1;
    auto id = ScoreManager::HighscoreUpdated().subscribe([&](int v) { raised = v; });
    world.prefs().SetInt("LevelNumber", 999);
    s->TypeOfLevel = 1;
    // Set by hand, as nothing is stored for this level. The 5 then beats it in memory and raises
    // the event, and the next Reset keeps the 5.
    s->HighScore = 3;
    s->Reset();
    EXPECT_EQ(s->HighScore, 3);  // kept: level 999 has no stored best
    s->AddScore(5);
    ScoreManager::HighscoreUpdated().unsubscribe(id);
    EXPECT_EQ(raised, 5);
    EXPECT_FALSE(world.prefs().HasKey("HIGHSCORE9991"));
    s->Reset();
    EXPECT_EQ(s->HighScore, 5);
}

TEST_F(GameStateTest, CoinsStartFromInitialAndStoreEveryChange) {
    CoinManager* c = CoinManager::Instance();
    EXPECT_EQ(c->Coins, 40);
    int seen = 0;
    auto id = CoinManager::CoinsUpdated().subscribe([&](int v) { seen = v; });
    c->AddCoins(15);
    // 40 + 15 - 60 leaves -5, and the listener and the stored value must both end up there.
    c->RemoveCoins(60);  // callers check the balance; the wallet may go below zero
    CoinManager::CoinsUpdated().unsubscribe(id);
    EXPECT_EQ(c->Coins, -5);
    EXPECT_EQ(seen, -5);
    EXPECT_EQ(world.prefs().GetInt("KESTO_COINS", 0), -5);
}

// Does not use the fixture, whose scene is loaded before a test body runs: the wallet has to be
// stored first. The stored 123 then wins over the scene's 40.
TEST(GameStateStored, SecondStartReadsTheStoredWallet) {
    test::GameWorld world;
    world.prefs().SetInt("KESTO_COINS", 123);
    world.loadSceneJson(miniScene(40));
    world.step();
    EXPECT_EQ(CoinManager::Instance()->Coins, 123);
}

TEST_F(GameStateTest, OverlappingEffectsAreCappedAndScaled) {
    SoundManager* sm = SoundManager::Instance();
    ASSERT_NE(sm->coin->clip, nullptr);
    // All eight plays fall in the same frame, so none has been released yet and the eighth is
    // dropped. The mixer check shows that it makes no sound either, rather than just going
    // uncounted.
    for (int i = 0; i < 8; ++i) sm->PlaySound(sm->coin);
    EXPECT_EQ(sm->coin->simultaneousPlayCount, 7);
    EXPECT_EQ(world.mixer().activeOneShots(sm->sfxSource->channelId()), 7);
    // Each copy is released after 0.2 x the clip length, not the whole clip.
    world.run(static_cast<float>(0.2 * sm->coin->clip->lengthSeconds()) + 0.05f);
    EXPECT_EQ(sm->coin->simultaneousPlayCount, 0);
}

TEST_F(GameStateTest, MusicSwitchPausesRatherThanStops) {
    SoundManager* sm = SoundManager::Instance();
    EXPECT_FALSE(sm->IsMusicOff());  // first launch: music on
    // While stopped, toggling only changes the stored switch and the mute flag.
    sm->ToggleMusic();
    EXPECT_TRUE(sm->IsMusicOff());
    EXPECT_EQ(sm->musicState, PlayingState::Stopped);
    EXPECT_TRUE(sm->bgmSource->mute());
    sm->ToggleMusic();
    EXPECT_FALSE(sm->bgmSource->mute());

    // The scene's only background slot has no clip, so it borrows the coin sound. The two toggles
    // above have left the music switched on, so the next one pauses and the one after resumes.
    sm->background[0]->clip = sm->coin->clip;
    sm->PlayMusic(sm->background[0], false);
    sm->ToggleMusic();
    EXPECT_EQ(sm->musicState, PlayingState::Paused);
    sm->ToggleMusic();
    EXPECT_EQ(sm->musicState, PlayingState::Playing);
}

TEST_F(GameStateTest, SwitchEventsOnlyOnRealChange) {
    SoundManager* sm = SoundManager::Instance();
    int raised = 0;
    auto id = SoundManager::SoundStatusChanged.subscribe([&](bool) { ++raised; });
    sm->SetSoundOn(true);  // already on
    // This and the toggle after it are the two real changes, off and then on again.
    sm->SetSoundOn(false);
    sm->ToggleSound();
    SoundManager::SoundStatusChanged.unsubscribe(id);
    EXPECT_EQ(raised, 2);
}

TEST_F(GameStateTest, DailyReminderIsScheduledForADay) {
    GameManager::Instance()->ScheduleCustom();
    ASSERT_EQ(world.notifications().scheduled().size(), 1u);
    // A reference into the scheduled list, so it must not be used once CancelAll has emptied it.
    const auto& n = world.notifications().scheduled().front();
    // One day: 24 * 60 * 60 seconds.
    EXPECT_EQ(n.delaySeconds, 86400);
    EXPECT_EQ(n.message, "Claim your daily bonus.");
    GameManager::Instance()->CancelAll();
    EXPECT_TRUE(world.notifications().scheduled().empty());
}

}  // namespace
}  // namespace zantiro
