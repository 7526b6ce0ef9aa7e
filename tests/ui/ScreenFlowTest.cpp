// Start-up, run choice with the three lock states, the in-run read-outs and the home screen.
#include "ui/DragHint.h"
#include <functional>

#include "UiScene.h"
#include "app/Tapper.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Label.h"
#include "ui/DailyRewards.h"

namespace zantiro {
namespace {

using test::UiTest;

// The lock and price keys join the level minus one and the type, the star key the level itself:
// level 12, type 4 gives 11 and 4, so 114, but for the star 12 and 4, so 124. Saved progress hangs
// on these strings, so a changed format would lose it.
TEST(UIManagerKeys, KeysAreDecimalConcatenations) {
    EXPECT_EQ(UIManager::lockKey(12, 4), "TypeOfLevel114");
    EXPECT_EQ(UIManager::priceKey(12, 4), "UnlockCoin114");
    EXPECT_EQ(UIManager::starKey(12, 4), "LevelStar124");
    EXPECT_EQ(UIManager::lockKey(18, 5), "TypeOfLevel175");
}

class ScreenFlowTest : public UiTest {};

// The bottom bar reads as tabs: the one the player is on is drawn lit (and taps nothing), not
// dimmed like an unavailable control; icons are drawn shapes, not bare squares.
TEST_F(ScreenFlowTest, TheHomeTabIsLitAndPlayMySongHasItsIcon) {
    load();
    // Gives the opacity a tab is drawn with: the button's tint for its present state times the
    // panel's own alpha. A missing object or component fails the check and yields 0.
    auto fill = [&](const char* path) {
        SceneObject* o = world.engine().FindIncludingInactive(path);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        Panel* p = o ? o->GetComponent<Panel>() : nullptr;
        EXPECT_TRUE(b && p) << path;
        return b && p ? (b->interactable ? b->normalColor : b->disabledColor).a * p->color.a : 0.0f;
    };
    ASSERT_FALSE(ui().BtnHome->interactable);
    // The home button is not interactable, so its disabled tint is what counts here; it must still
    // come out more than twice as strong as the other tabs.
    EXPECT_GT(fill("Canvas/BottomPanel/BtnHome"), 2 * fill("Canvas/BottomPanel/BtnCar"));
    EXPECT_GT(fill("Canvas/BottomPanel/BtnHome"), 2 * fill("Canvas/BottomPanel/BtnShop"));
    SceneObject* icon = world.engine().FindIncludingInactive("Canvas/Home/MainButtons/PlayMySong/Lock");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetComponent<Image>()->sprite, "shape:note");
}

TEST_F(ScreenFlowTest, StartShowsTheHomeLayout) {
    world.calendar(1700000000LL);
    world.prefs().SetInt("LevelNumber", 2);
    world.prefs().SetInt("Sensitivity", 1);
    load(120);
    EXPECT_EQ(state(), GameState::Prepare);
    EXPECT_TRUE(visible("Canvas/Header"));
    EXPECT_FALSE(visible("Canvas/Header/Score"));
    EXPECT_FALSE(visible("Canvas/Hud"));  // the in-run read-outs follow the score
    EXPECT_TRUE(visible("Canvas/Home/MainButtons/PlayButton"));
    EXPECT_TRUE(visible("Canvas/BottomPanel"));
    EXPECT_FALSE(visible("Canvas/RestartButton"));
    EXPECT_FALSE(ui().BtnHome->interactable);
    EXPECT_TRUE(visible("Canvas/NewRewardUI"));
    EXPECT_FALSE(visible("Canvas/Home/MainButtons/LastPlayed")) << "no LAST PLAYED before a first run";
    EXPECT_EQ(text("Canvas/Header/CoinBox/GameViewCoins"), "120");
    EXPECT_EQ(ui().LbLMiss->color.a, 0);
    EXPECT_EQ(ui().LbLGetScore->color.a, 0);
    EXPECT_EQ(gm().swipeForce, UIManager::kSwipeForceHigh);
    EXPECT_EQ(ui().placementId, world.settings().getString("adPrimaryPlacementId"));
}

// LAST PLAYED names the song of the last run that began: a built-in level by its song, the
// player's own by the title the importer stored.
TEST_F(ScreenFlowTest, LastPlayedNamesTheLastRunsSong) {
    load();
    startRun(2, 2);
    ui().HideLoading();  // the run's hand-over
    ui().EndGame();
    seconds(0.3f);
    tap("Canvas/GameOverUI/HomeButton");
    frames(2);
    EXPECT_TRUE(visible("Canvas/Home/MainButtons/LastPlayed"));
    EXPECT_EQ(text("Canvas/Home/MainButtons/MainSongName"), "Second Wind");
    world.prefs().SetInt("LevelNumber", UIManager::kImportedLevel);
    world.prefs().SetString(UIManager::kLastPlayedKey, "Night Drive · The Band");
    load();
    EXPECT_EQ(text("Canvas/Home/MainButtons/MainSongName"), "Night Drive · The Band");
}

TEST_F(ScreenFlowTest, AfterARestartTheInRunLayoutIsTheLastOne) {
    // A static flag, so it outlives the scene and is read by the next load, which then goes past
    // the home screen straight into the run.
    GameManager::isRestart = true;
    load();
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_TRUE(visible("Canvas/Header/Score"));
    EXPECT_FALSE(visible("Canvas/Home/MainButtons"));
    EXPECT_TRUE(visible("Canvas/LoadingScreen"));
}

TEST_F(ScreenFlowTest, PlayOpensTheLevelListWhoseItemOpensTheLevelTypesAndASlotStartsTheRun) {
    world.prefs().SetInt("LevelNumber", 2);
    world.prefs().SetInt("Level2", 3);  // unlocked, as the start-up leaves every built-in level
    load();
    tap("Canvas/NewRewardUI/Card/Close");
    tap("Canvas/Home/MainButtons/PlayButton");
    EXPECT_TRUE(visible("Canvas/LevelList"));
    tap("Second Wind");  // the song name on the item of level 2
    EXPECT_TRUE(visible("Canvas/GameOptions"));
    EXPECT_EQ(ui().StoreLevel, 2);
    tap("Canvas/GameOptions/Window/Slot2");
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_EQ(score().TypeOfLevel, 2);
    EXPECT_TRUE(visible("Canvas/LoadingScreen"));
    EXPECT_TRUE(analyticsHas("Level_No_", 2));
    EXPECT_TRUE(analyticsHas("Level_type_Normal"));
    ui().HideGameOptions();
    EXPECT_FALSE(visible("Canvas/GameOptions"));
}

TEST_F(ScreenFlowTest, LevelZeroCountsAsOne) {
    load();
    ui().StartGame(0);
    EXPECT_EQ(ui().StoreLevel, 1);
}

TEST_F(ScreenFlowTest, CoinLockOpensOnlyForTheFullPriceAndForGood) {
    world.prefs().SetInt(UIManager::lockKey(1, 4), 2);
    world.prefs().SetInt(UIManager::priceKey(1, 4), 150);
    // One coin short of the price of 150, so the choice must leave wallet, lock and state alone
    // and not even be logged.
    load(149);
    ui().StartGame(1);
    ui().WhichTypeGame(4);
    EXPECT_EQ(wallet(), 149);
    EXPECT_EQ(world.prefs().GetInt(UIManager::lockKey(1, 4)), 2);
    EXPECT_EQ(state(), GameState::Prepare);
    EXPECT_FALSE(analyticsHas("Level_type_Endless"));

    setWallet(150);
    ui().WhichTypeGame(4);
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(world.prefs().GetInt("KESTO_COINS"), 0);
    // The lock is overwritten with 0, which is what keeps the type open from then on.
    EXPECT_EQ(world.prefs().GetInt(UIManager::lockKey(1, 4)), 0);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_TRUE(visible("Canvas/LoadingScreen"));
    EXPECT_TRUE(analyticsHas("Level_type_Endless"));  // named after the lock state, not the type
    EXPECT_EQ(world.prefs().GetInt("LevelNumber"), 1);
}

TEST_F(ScreenFlowTest, AnOpenTypeChosenDuringARunOnlyChangesTheChoice) {
    load();
    startRun(1, 2);
    // A scene load makes a new GameManager, so comparing addresses tells whether the scene was
    // reloaded; the old pointer is not followed afterwards.
    GameManager* before = &gm();
    ui().StartGame(3);
    ui().WhichTypeGame(4);
    frames(5);
    EXPECT_EQ(GameManager::Instance(), before);  // no reload
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_EQ(world.prefs().GetInt("LevelNumber"), 3);
    EXPECT_EQ(score().TypeOfLevel, 4);
}

// The run's road and vehicles are spent once its results show: HOME gives the home of a fresh
// scene life, the same as a start gives, and a run chosen there starts in it.
TEST_F(ScreenFlowTest, HomeAfterARunIsAFreshHomeFromWhichTheNextRunStarts) {
    load(withVehicles(test::uiScene()));
    EXPECT_NE(world.engine().Find("HomeCar"), nullptr);
    startRun(1, 2);
    crash();
    ui().SaveMeSkip();
    GameManager* before = &gm();
    ui().ShowHomeUI();
    frames(2);
    ASSERT_NE(GameManager::Instance(), before);
    EXPECT_EQ(state(), GameState::Prepare);
    EXPECT_FALSE(visible("Canvas/GameOverUI"));
    EXPECT_TRUE(visible("Canvas/Home/MainButtons/PlayButton"));
    EXPECT_FALSE(visible("Canvas/Header/Score"));
    EXPECT_FALSE(visible("Canvas/Hud"));
    EXPECT_FALSE(visible("Canvas/RestartButton"));
    EXPECT_NE(world.engine().Find("HomeCar"), nullptr);
    before = &gm();
    ui().StartGame(2);
    ui().WhichTypeGame(2);
    frames(3);
    EXPECT_EQ(GameManager::Instance(), before);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_EQ(world.prefs().GetInt("LevelNumber"), 2);
    EXPECT_EQ(world.engine().Find("HomeCar"), nullptr) << "the parked vehicle gives way to the run's";
}

// Whichever way the player comes home, home looks the same as on a start: PLAY, the parked
// vehicle, the wallet, no in-run read-out and no RESTART.
TEST_F(ScreenFlowTest, EveryWayHomeGivesTheSameHome) {
    const char* parts[] = {"Canvas/Home/MainButtons/PlayButton",
                           "Canvas/Header/CoinBox", "Canvas/Header/Score", "Canvas/Hud", "Canvas/RestartButton",
                           "Canvas/GameOverUI", "Canvas/SaveMEUI", "Canvas/LevelList", "Canvas/SwipeToBegin",
                           "Canvas/SettingScreen", "Canvas/BottomPanel", "CharacterSelectionUI"};
    auto home = [&] {
        std::string look;
        for (const char* p : parts) look += std::string(p) + (visible(p) ? "+ " : "- ");
        look += world.engine().Find("HomeCar") ? "car " : "no-car ";
        look += ui().BtnHome->interactable ? "home-tab-open" : "home-tab-lit";
        return look;
    };
    auto inRun = [&] {
        startRun(1, 2);
        ui().loadingScreen->SetActive(false);  // as the hand-over of a real run does
    };
    struct Way {
        const char* name;
        std::function<void()> go;
    };
    const Way ways[] = {
        {"results HOME", [&] { inRun(); ui().EndGame(); seconds(0.3f); tap("Canvas/GameOverUI/HomeButton"); }},
        {"revive refused, then HOME", [&] { inRun(); crash(); seconds(0.3f); ui().SaveMeSkip(); seconds(0.3f); tap("HOME"); }},
        {"pause menu HOME", [&] { inRun(); world.input().keyPress(Key::Escape); frames(2); tap("Canvas/SwipeToBegin/PauseMenu/BtnHome"); }},
        {"garage BACK", [&] { tap("GARAGE"); tap("CharacterSelectionUI/BtnBack"); }},
        {"settings X", [&] { tap("SETTINGS"); tap("Canvas/SettingScreen/Card/Close"); }},
        {"level list BACK", [&] { tap("PLAY"); tap("BACK"); }},
    };
    load(withVehicles(test::uiScene(30)));
    const std::string start = home();
    EXPECT_NE(start.find("PlayButton+"), std::string::npos) << start;
    EXPECT_NE(start.find("Score-"), std::string::npos) << start;
    EXPECT_NE(start.find(" car "), std::string::npos) << start;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        load(withVehicles(test::uiScene(30)));
        if (visible("Canvas/NewRewardUI")) tap("Canvas/NewRewardUI/Card/Close");
        w.go();
        frames(3);
        EXPECT_EQ(state(), GameState::Prepare);
        EXPECT_EQ(home(), start);
        EXPECT_TRUE(tap("PLAY")) << "and PLAY leads on";
        EXPECT_TRUE(visible("Canvas/LevelList"));
    }
}

// Escape (or the pad's Start) in a run opens the pause menu over the held run; Escape or Start
// again goes on; HOME leaves the run and keeps the coins taken in it.
TEST_F(ScreenFlowTest, ThePauseMenuOpensByKeyAndItsHomeKeepsTheCoins) {
    load(10);
    startRun(1, 2);
    ui().loadingScreen->SetActive(false);
    frames(1);
    for (Key k : {Key::Escape, Key::Pause}) {
        SCOPED_TRACE(static_cast<int>(k));
        world.input().keyPress(k);
        frames(2);
        ASSERT_TRUE(visible("Canvas/SwipeToBegin/PauseMenu"));
        for (const char* b : {"RESUME", "RESTART", "HOME"}) EXPECT_TRUE(world.tapper().shown(b)) << b;
        EXPECT_EQ(ui().screen(), UIManager::Screen::Pause);
        world.input().keyPress(k);
        frames(2);
        EXPECT_FALSE(visible("Canvas/SwipeToBegin"));
        EXPECT_EQ(state(), GameState::Playing);
    }
    CoinManager::Instance()->AddCoins(7);  // coins taken on the road go to the wallet at once
    world.input().keyPress(Key::Escape);
    frames(2);
    GameManager* before = &gm();
    ASSERT_TRUE(tap("HOME"));
    frames(2);
    ASSERT_NE(GameManager::Instance(), before);
    EXPECT_EQ(state(), GameState::Prepare);
    EXPECT_EQ(wallet(), 17);
    EXPECT_EQ(world.prefs().GetInt("KESTO_COINS", 0), 17);
    EXPECT_TRUE(visible("Canvas/Home/MainButtons/PlayButton"));
}

TEST_F(ScreenFlowTest, ThePauseMenusRestartStartsTheSameLevelAgain) {
    load();
    startRun(3, 2);
    ui().loadingScreen->SetActive(false);
    world.input().keyPress(Key::Escape);
    frames(2);
    GameManager* before = &gm();
    ASSERT_TRUE(tap("RESTART"));
    seconds(0.5f);
    ASSERT_NE(GameManager::Instance(), before);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_EQ(world.prefs().GetInt("LevelNumber"), 3);
}

TEST_F(ScreenFlowTest, StartingFromHomeReadsTheChosenLevelsBestScore) {
    // The scene loads with level 3 chosen while the stored best belongs to level 1, type 2
    // (HIGHSCORE12), so startRun() must make the score service read it again.
    world.prefs().SetInt("LevelNumber", 3);
    world.prefs().SetInt("HIGHSCORE12", 500);
    load();
    startRun(1, 2);
    EXPECT_EQ(score().HighScore, 500);
    // 100 is below 500. Had the best not been read again, this score could pass for a record and
    // overwrite the stored one.
    score().AddScore(100);
    EXPECT_EQ(world.prefs().GetInt("HIGHSCORE12"), 500);
    EXPECT_FALSE(score().HasNewHighScore);
}

TEST_F(ScreenFlowTest, DistanceAndSongBarFollowTheRunController) {
    load();
    run().transform().setPosition({0, 0, 0});
    startRun(2, 2);
    RoadPlan& plan = run().run().plan();
    plan.bpm = 100;
    plan.gapSum = 2;  // a road 200 long
    struct Case {
        float z;
        const char* label;
        float fill;
    };
    // The distance never runs back (a crash or the finish moves the controller); the bar does.
    const Case cases[] = {{0, "-66 m", 0},          {66, "0 m", 0.33f},      {100, "34 m", 0.5f},
                          {66.5f, "34 m", 0.3325f}, {140.5f, "74 m", 0.7025f}, {300, "234 m", 1}};
    for (const Case& c : cases) {
        run().transform().setPosition({0, 0, c.z});
        frames(1);
        EXPECT_EQ(text("Canvas/Hud/LblDistance"), c.label) << c.z;
        EXPECT_EQ(ui().LblDistanceOver->text, c.label) << c.z;
        EXPECT_NEAR(ui().Musicslider->fillAmount, c.fill, 1e-4) << c.z;
    }
    frames(3);
    EXPECT_EQ(text("Canvas/Hud/Lbl_LevelNo"), "Second Wind");

    plan.gapSum = 0;  // no road: the bar stays empty instead of dividing by zero
    frames(1);
    EXPECT_EQ(ui().Musicslider->fillAmount, 0);

    run().run().endAtSongEnd();  // read-outs freeze at the finish
    run().transform().setPosition({0, 0, 500});
    frames(1);
    EXPECT_EQ(text("Canvas/Hud/LblDistance"), "234 m");
}

TEST_F(ScreenFlowTest, TheLoadingCoverComesOncePerSceneLife) {
    load(1000);
    startRun(1, 2);
    EXPECT_TRUE(visible("Canvas/LoadingScreen"));
    ui().loadingScreen->SetActive(false);  // the run controller closes it when ready
    crash();
    seconds(0.2f);
    ui().SaveMeWithCoin();
    // The revive resumes in the same scene, so only the hold-to-play prompt comes back and not the
    // cover.
    seconds(0.3f);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_FALSE(visible("Canvas/LoadingScreen"));
    EXPECT_TRUE(visible("Canvas/SwipeToBegin"));
}

TEST_F(ScreenFlowTest, ScoreLabelsFollowTheScoreService) {
    load();
    startRun(1, 2);
    // Taken after startRun(), so that only the two AddScore() calls are counted.
    const int pops = ui().scoreAnimator->playCount;
    score().AddScore(7);
    // No frame passes between the score and the labels, so they have to be updated by the score
    // event and not by a tick.
    EXPECT_EQ(text("Canvas/Header/Score"), "7");
    // BEST moves with the score, although the score service raises its best after the event.
    EXPECT_EQ(text("Canvas/Header/BestBox/BestScore"), "7");
    score().AddScore(3);
    EXPECT_EQ(text("Canvas/Header/BestBox/BestScore"), "10");
    EXPECT_EQ(ui().scoreAnimator->playCount, pops + 2);
    EXPECT_EQ(ui().scoreAnimator->current, "NewScore");
}

// The wallet shows once on home: in the header (a second box under PLAY said the same again).
TEST_F(ScreenFlowTest, HomeMenuShowsTheWalletOnceAndTheUnlockedPlayMySong) {
    load(42);
    frames(1);
    EXPECT_EQ(text("Canvas/Header/CoinBox/GameViewCoins"), "42");
    EXPECT_TRUE(visible("Canvas/Header/CoinBox"));
    EXPECT_FALSE(visible("Canvas/Home/MainButtons/WalletBox"));
    EXPECT_TRUE(visible("Canvas/Home/MainButtons/PlayMySong"));
    EXPECT_FALSE(visible("Canvas/Home/MainButtons/BtnPlayMySong"));
    SoundManager::Instance()->WatchVideo = true;
    frames(1);
    EXPECT_FALSE(visible("Canvas/Home/MainButtons/PlayMySong"));
    EXPECT_TRUE(visible("Canvas/Home/MainButtons/BtnPlayMySong"));
}

// Every wallet label follows the wallet on the change itself: a claim, a coin, a purchase.
TEST_F(ScreenFlowTest, WalletLabelsFollowEveryChangeAtOnce) {
    load(42);
    const char* labels[] = {"Canvas/Header/CoinBox/GameViewCoins", "Canvas/SettingScreen/Card/CoinBox/SettingcoinText"};
    CoinManager::Instance()->AddCoins(25);  // a daily-reward claim, for one
    for (const char* l : labels) EXPECT_EQ(text(l), "67") << l;
    CoinManager::Instance()->RemoveCoins(60);
    for (const char* l : labels) EXPECT_EQ(text(l), "7") << l;
}

TEST_F(ScreenFlowTest, EndGameAndRestart) {
    load();
    startRun(1, 2);
    ui().EndGame();
    EXPECT_EQ(state(), GameState::GameOver);
    // The state changes in the call, while the screen is given a short delay to follow.
    seconds(0.15f);
    EXPECT_TRUE(visible("Canvas/GameOverUI"));
    GameManager* before = &gm();
    world.engine().FindIncludingInactive("Canvas/RestartButton")->GetComponent<Button>()->Click();
    // 0.1 s after the click is too early for the reload; 0.3 s in all is past the wait.
    seconds(0.1f);
    EXPECT_EQ(GameManager::Instance(), before);  // waits 0.2 s of game time
    seconds(0.2f);
    ASSERT_NE(GameManager::Instance(), before);
    // The restart lands in a run and not on the home screen.
    EXPECT_EQ(state(), GameState::Playing);
}

// The how-to panel shows one verb and a hand that drags; the hold-to-play hint under it waits
// until it closes.
TEST_F(ScreenFlowTest, HowToPlayHidesTheHoldHintUnderItUntilItCloses) {
    load();
    ui().SwipeToBegin->SetActive(true);
    ui().showHowToPlay();
    EXPECT_TRUE(visible("Canvas/HowToPlay/Demo/Hand"));
    EXPECT_EQ(text("Canvas/HowToPlay/Text"), "DRAG TO STEER");
    EXPECT_FALSE(visible("Canvas/SwipeToBegin/Hand"));
    EXPECT_FALSE(visible("Canvas/SwipeToBegin/Text"));
    ui().hideHowToPlay();
    EXPECT_FALSE(ui().HowToPlay->activeSelf());
    EXPECT_TRUE(visible("Canvas/SwipeToBegin/Hand"));
    EXPECT_TRUE(visible("Canvas/SwipeToBegin/Text"));
    EXPECT_TRUE(ui().CheckInternetConnection());
}

// Press, drag from the left end to the right one, lift, and back.
TEST(DragHint, PressesDragsAcrossAndComesBack) {
    EXPECT_FLOAT_EQ(DragHint::poseAt(0).x, -1);
    EXPECT_LT(DragHint::poseAt(0.3f).scale, 0.9f);                 // pressed while it drags
    EXPECT_NEAR(DragHint::poseAt(0.62f).x, 1, 1e-4);
    EXPECT_FLOAT_EQ(DragHint::poseAt(0.7f).x, 1);
    EXPECT_LT(DragHint::poseAt(0.86f).alpha, 0.5f);                // fades on its way back
    EXPECT_NEAR(DragHint::poseAt(1.0f).x, DragHint::poseAt(0).x, 1e-4);
    for (float t = 0; t < 1; t += 0.05f) EXPECT_LE(DragHint::poseAt(t).x, DragHint::poseAt(t + 0.05f).x + (t >= 0.7f ? 2 : 0));
}

}  // namespace
}  // namespace zantiro
