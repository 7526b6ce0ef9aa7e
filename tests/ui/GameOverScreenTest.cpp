// The final game-over screen: star rule and storage, end-of-run coins, badges, leaderboard.
#include "UiScene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

namespace zantiro {
namespace {

using test::UiTest;

// Stars come from how the run was played: the finish gives one, shares of the collectibles to
// take give two (60 %) and three (90 %); a run that did not finish gets none however much it took.
TEST(StarRule, TheFinishAndTheShareTaken) {
    struct Case {
        bool finished;
        int collected, total, stars;
    };
    const Case cases[] = {{false, 10, 10, 0}, {true, 0, 10, 1},  {true, 59, 100, 1}, {true, 60, 100, 2},
                          {true, 89, 100, 2}, {true, 90, 100, 3}, {true, 12, 10, 3},  {true, 0, 0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(UIManager::StarsFor(c.finished, c.collected, c.total), c.stars)
            << c.finished << " " << c.collected << "/" << c.total;
    EXPECT_EQ(UIManager::collectedText(134, 150), "134/150  89%");
    EXPECT_EQ(UIManager::collectedText(0, 0), "0/0  100%");
}

class GameOverScreenTest : public UiTest {
protected:
    void runTo(bool finished, int collected = 0, int total = 0) {
        // A run that has taken `collected` of `total`, and ended at its finish or not.
        zantiro::Run& r = run().run();
        const RunSetup setup = r.setup();
        r = zantiro::Run{};
        r.begin(setup);
        r.addToTake(total);
        for (int i = 0; i < collected; ++i) r.take();
        if (finished) r.endAtSongEnd();
    }
    int storedStars(int level, int type) { return world.prefs().GetInt(UIManager::starKey(level, type), -1); }
};

TEST_F(GameOverScreenTest, StarsAreStoredOnceAndNeverLowered) {
    load();
    startRun(3, 2);
    runTo(true, 7, 10);
    ui().CountStar(3, 0);  // the vehicle at the finish line
    EXPECT_EQ(storedStars(3, 2), 2);
    runTo(true, 10, 10);
    ui().SaveMeSkip();  // same run: already counted
    EXPECT_EQ(storedStars(3, 2), 2);
    seconds(1.3f);
    EXPECT_TRUE(visible("Canvas/GameOverUI/Card/OverStar3"));  // the screen shows the run's stars
    EXPECT_EQ(text("Canvas/GameOverUI/Card/CollectedStat/Collected"), "10/10  100%");

    world.prefs().SetInt(UIManager::starKey(1, 4), 3);
    ui().StartGameFromShop();
    frames(3);
    ui().StartGame(1);
    ui().WhichTypeGame(4);
    runTo(true, 1, 10);
    ui().SaveMeSkip();
    EXPECT_EQ(storedStars(1, 4), 3);
    seconds(1.3f);
    EXPECT_TRUE(visible("Canvas/GameOverUI/Card/OverStar1"));
    EXPECT_FALSE(visible("Canvas/GameOverUI/Card/OverStar2"));
}

// A crash before the finish earns no star (the stored ones stay); an endless run that finished a
// lap earns the stars of what it took.
TEST_F(GameOverScreenTest, ACrashBeforeTheFinishEarnsNoStar) {
    world.prefs().SetInt(UIManager::starKey(2, 5), 1);
    load();
    startRun(2, 5);
    runTo(false, 11, 12);
    crash();
    ui().SaveMeSkip();
    EXPECT_EQ(storedStars(2, 5), 1);
    seconds(1.3f);
    EXPECT_FALSE(visible("Canvas/GameOverUI/Card/OverStar1"));
    EXPECT_TRUE(visible("Canvas/GameOverUI/Card/Title_over"));
    EXPECT_FALSE(visible("Canvas/GameOverUI/Card/Title_complete"));
    EXPECT_TRUE(visible("Canvas/GameOverUI/Card/ImgEndless"));
    EXPECT_TRUE(visible("Canvas/GameOverUI/Card/TextEndless"));
    EXPECT_FALSE(visible("Canvas/GameOverUI/Card/ImgNormal"));
    EXPECT_TRUE(visible("Canvas/RestartButton"));
    EXPECT_EQ(text("Canvas/GameOverUI/Card/CollectedStat/Collected"), "11/12  92%");
    EXPECT_EQ(text("Canvas/GameOverUI/Card/LevelName"), "Second Wind");
    EXPECT_TRUE(analyticsHas("Level_Over"));
    EXPECT_EQ(state(), GameState::PreGameOver);  // the screen does not change the state

    ui().StartGameFromShop();
    frames(3);
    ui().StartGame(2);
    ui().WhichTypeGame(5);
    runTo(false, 11, 12);
    run().run().passFinish(true);  // past a lap's finish line
    crash();
    ui().SaveMeSkip();
    EXPECT_EQ(storedStars(2, 5), 3);
}

TEST_F(GameOverScreenTest, EndOfRunCoinsAreStoredAtOnceAndCountedUpOnScreen) {
    // Stored the moment the screen opens: quitting during the count loses nothing. The count
    // only shows them, about one a frame, and a run that earned nothing still gets one.
    struct Case {
        int collected, total, coins;
    };
    const std::string label = "Canvas/GameOverUI/Card/Wallet/GameOverCoins";
    const std::string earned = "Canvas/GameOverUI/Card/CoinStat/RunCoins";  // under the caption COINS
    for (const Case& c : {Case{0, 10, 1}, Case{7, 10, 35}, Case{5, 0, 1}, Case{10, 10, 50}}) {
        SCOPED_TRACE(std::to_string(c.collected) + " of " + std::to_string(c.total));
        load();
        setWallet(100);
        startRun(1, 2);
        runTo(false, c.collected, c.total);
        crash();
        ui().SaveMeSkip();
        EXPECT_EQ(wallet(), 100 + c.coins);
        EXPECT_EQ(world.prefs().GetInt("KESTO_COINS"), 100 + c.coins);
        frames(3);
        if (c.coins > 3) {
            EXPECT_EQ(text(label), "103");  // the count on screen, about one a frame
            EXPECT_EQ(text(earned), "+3");
        }
        frames(70);
        EXPECT_EQ(text(label), std::to_string(100 + c.coins));
        EXPECT_EQ(text(earned), std::string("+").append(std::to_string(c.coins))) << "the run's coins, not the wallet";
        frames(3);
        EXPECT_EQ(text(label), std::to_string(100 + c.coins));
    }
}

TEST_F(GameOverScreenTest, AFinishedRunWithANewBestIsSubmittedToItsBoard) {
    struct Case {
        int level, type;
        const char* board;  // "" when nothing is submitted
    };
    const Case cases[] = {{3, 2, "zantiro_lb_normal_3"},
                          {3, 5, "zantiro_lb_other_3"},
                          {17, 4, "zantiro_lb_other_17"},
                          {18, 2, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.type));
        const size_t before = world.gameServices().reports().size();
        load();
        startRun(c.level, c.type);
        score().HighScore = 0;  // levels past 10 keep no stored best
        score().AddScore(40);
        run().run().endAtSongEnd();
        gm().setGameState(GameState::GameOver);
        seconds(0.15f);
        ASSERT_TRUE(visible("Canvas/GameOverUI"));
        EXPECT_TRUE(visible("Canvas/GameOverUI/Card/Title_complete"));
        EXPECT_TRUE(visible("Canvas/GameOverUI/Card/bestbadge"));
        EXPECT_EQ(text("Canvas/GameOverUI/Card/ScoreStat/Overscore"), "40");
        const auto& reports = world.gameServices().reports();
        if (*c.board) {
            ASSERT_EQ(reports.size(), before + 1);
            EXPECT_EQ(reports.back(), (LeaderboardScore{c.board, 40}));
        } else {
            EXPECT_EQ(reports.size(), before);
        }
        EXPECT_EQ(score().Score, 0);  // reset for the next run
        EXPECT_TRUE(ui().hasResult);
        EXPECT_EQ(ui().lastResult.score, 40);
    }
    EXPECT_TRUE(analyticsHas("Level_Completed"));
}

TEST_F(GameOverScreenTest, NoNewBestSubmitsNothing) {
    // The 40 points scored below stay under this stored 100, so the run sets no new best.
    world.prefs().SetInt("HIGHSCORE12", 100);
    load();
    startRun(1, 2);
    score().AddScore(40);
    ui().SaveMeSkip();
    EXPECT_TRUE(world.gameServices().reports().empty());
    EXPECT_FALSE(visible("Canvas/GameOverUI/Card/bestbadge"));
}

TEST_F(GameOverScreenTest, AnImportedSongStoresNoStarsAndSubmitsNothing) {
    load();
    ui().StoreLevel = UIManager::kImportedLevel;
    ui().WhichTypeGame(1);
    frames(1);
    EXPECT_TRUE(analyticsHas("Level_type_play_my_song"));
    EXPECT_TRUE(analyticsHas("Level_No_", UIManager::kImportedLevel));
    score().AddScore(40);
    runTo(1.0f);
    ui().SaveMeSkip();
    // HasKey is stricter than reading the value: even a stored zero would fail here.
    EXPECT_FALSE(world.prefs().HasKey(UIManager::starKey(UIManager::kImportedLevel, 1)));
    EXPECT_TRUE(world.gameServices().reports().empty());
    EXPECT_EQ(text("Canvas/GameOverUI/Card/LevelName"), "");
    for (const char* badge :
         {"ImgNormal", "ImgExpert", "ImgEndless", "TextNormal", "TextExpert", "TextEndless"})
        EXPECT_FALSE(visible(std::string("Canvas/GameOverUI/Card/") + badge)) << badge;
    seconds(1.3f);  // the stars fill one by one
    EXPECT_TRUE(visible("Canvas/GameOverUI/Card/OverStar3"));  // shown, just not stored
}

// The results' stars fill one after another, each with a sound, on real time (the screen may
// open while the game is frozen).
TEST_F(GameOverScreenTest, StarsFillOneByOne) {
    load();
    startRun(3, 2);
    runTo(1.0f);
    Time::setTimeScale(0);
    ui().SaveMeSkip();
    // Frozen a second time, so that the reveal runs at time scale zero even if the call above
    // changed it.
    Time::setTimeScale(0);
    const char* stars[] = {"Canvas/GameOverUI/Card/OverStar1", "Canvas/GameOverUI/Card/OverStar2",
                           "Canvas/GameOverUI/Card/OverStar3"};
    // Half a step of delay puts the checks at 0.5, 1.5, 2.5 and 3.5 steps, when 0, 1, 2 and 3
    // stars are due, away from the moments when a star changes.
    seconds(UIManager::kStarRevealSeconds / 2);  // checked between the steps
    for (int shown = 0; shown <= 3; ++shown) {
        // All three stars are checked on each pass, so one that fills too early or out of order
        // fails as well as one that is late.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(visible(stars[i]), i < shown) << shown << " " << i;
        seconds(UIManager::kStarRevealSeconds);
    }
}

}  // namespace
}  // namespace zantiro
