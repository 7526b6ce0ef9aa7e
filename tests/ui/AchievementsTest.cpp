// The local achievements: each goal read from the store, stored once when reached, announced by
// the toast one at a time, and the screen that lists them.
#include <set>

#include "UiScene.h"
#include "localisation/MultiLanguageText.h"
#include "selection/ShopItem.h"
#include "ui/Achievements.h"
#include "ui/Toast.h"

namespace zantiro {
namespace {

using test::UiTest;

class AchievementsTest : public UiTest {
protected:
    std::set<std::string> earnedNow() {
        std::set<std::string> ids;
        for (const Achievements::Goal* g : Achievements::earnNew(world.prefs(), kLevels)) ids.insert(g->id);
        return ids;
    }
    static constexpr int kLevels = 3;
};

TEST_F(AchievementsTest, EachGoalIsReachedFromWhatTheStoreHolds) {
    struct Case {
        std::vector<std::pair<std::string, int>> stored;
        std::set<std::string> earned;
    };
    const Case cases[] = {
        {{}, {}},
        {{{"TypeCompleted12", 1}}, {"FirstFinish", "Normal"}},
        {{{"TypeCompleted23", 1}}, {"FirstFinish", "Classic"}},
        {{{"TypeCompleted34", 1}}, {"FirstFinish", "Expert"}},
        {{{"TypeCompleted15", 1}}, {"FirstFinish", "Endless"}},
        {{{"TypeCompleted42", 1}}, {}},  // no level 4 in this game
        {{{"TypeCompleted9991", 1}}, {"OwnSong"}},
        {{{"LevelStar14", 3}}, {"ThreeStars"}},
        {{{"LevelStar12", 2}}, {}},
        {{{Achievements::kBestStreakKey, 99}}, {"Streak20"}},
        {{{Achievements::kBestStreakKey, 100}}, {"Streak20", "Streak100"}},
        {{{ShopItem::kPurchasesKey, 1}}, {"Garage"}},
        {{{"KESTO_COINS", 999}}, {}},
        {{{"KESTO_COINS", 1000}}, {"Coins1000"}},
    };
    load();
    for (const Case& c : cases) {
        world.prefs().DeleteAll();
        std::string trace;
        for (const auto& [k, v] : c.stored) {
            world.prefs().SetInt(k, v);
            trace += k + "=" + std::to_string(v) + " ";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(earnedNow(), c.earned);
        EXPECT_TRUE(earnedNow().empty()) << "stored once";
        for (const std::string& id : c.earned) {
            EXPECT_EQ(world.prefs().GetInt("Achievement" + id), 1) << id;
        }
    }
}

TEST_F(AchievementsTest, GoalsOverManyLevelsCountDistinctLevels) {
    load();
    world.prefs().SetInt("LevelStar12", 3);
    world.prefs().SetInt("LevelStar14", 3);  // the same level twice
    world.prefs().SetInt("LevelStar22", 3);
    world.prefs().SetInt("LevelStar35", 3);
    for (const Achievements::State& s : Achievements::states(world.prefs(), kLevels)) {
        if (std::string(s.goal->id) == "ThreeStarsFive") {
            EXPECT_EQ(s.progress, 3);
        }
    }
    EXPECT_FALSE(earnedNow().count("ThreeStarsFive"));
}

// Reached while the game runs: stored, announced one after the other, and kept when what
// reached it falls again (coins spent).
TEST_F(AchievementsTest, AReachedGoalIsToastedOnceAndKept) {
    load();
    world.prefs().SetInt("TypeCompleted12", 1);
    seconds(1);
    Toast* toast = ui().toast.get();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(visible("Canvas/Toast"));
    EXPECT_EQ(text("Canvas/Toast/Text"), "ACHIEVEMENT: FIRST FINISH");
    seconds(toast->seconds + 0.2f);
    EXPECT_EQ(text("Canvas/Toast/Text"), "ACHIEVEMENT: CRUISER");  // the second, after the first
    seconds(toast->seconds + 0.6f);
    EXPECT_FALSE(visible("Canvas/Toast"));

    world.prefs().SetInt("KESTO_COINS", 1200);
    seconds(1);
    EXPECT_EQ(world.prefs().GetInt("AchievementCoins1000"), 1);
    world.prefs().SetInt("KESTO_COINS", 10);
    seconds(1);
    EXPECT_EQ(world.prefs().GetInt("AchievementCoins1000"), 1);
}

// The streak is stored when it passes a goal, not on every item, so a long run does not write
// the store each time it scores.
TEST_F(AchievementsTest, TheLongestStreakIsStoredWhenItPassesAGoal) {
    load();
    startRun(1, 2);
    gm().CountPerfect = 12;
    frames(2);
    EXPECT_EQ(world.prefs().GetInt(Achievements::kBestStreakKey), 0) << "under every goal, still running";
    gm().CountPerfect = 21;
    frames(2);
    EXPECT_EQ(world.prefs().GetInt(Achievements::kBestStreakKey), 21);
    EXPECT_EQ(world.prefs().GetInt("AchievementStreak20"), 1);
    gm().CountPerfect = 40;
    frames(2);
    EXPECT_EQ(world.prefs().GetInt(Achievements::kBestStreakKey), 21);
    crash();
    frames(2);
    EXPECT_EQ(world.prefs().GetInt(Achievements::kBestStreakKey), 40) << "stored when the run stops";
}

TEST_F(AchievementsTest, TheScreenListsEveryGoalWithItsProgressInThePlayersLanguage) {
    world.prefs().SetInt("TypeCompleted12", 1);
    world.prefs().SetInt(Achievements::kBestStreakKey, 57);
    load();
    MultiLanguageText::StoreText(7);  // Deutsch
    ui().ShowAchievementsUI();
    frames(1);
    const std::string rows = "Canvas/BoardView/List/Content/Row";
    EXPECT_EQ(text("Canvas/BoardView/Title"), "ERFOLGE");
    EXPECT_EQ(text(rows + "1/Cell1"), "ERSTES ZIEL");
    EXPECT_EQ(text(rows + "1/Cell3"), "1/1");
    EXPECT_EQ(text(rows + "5/Cell2"), "Schließe einen Song in NORMAL ab");
    EXPECT_EQ(text(rows + "10/Cell2"), "Sammle 100 in Folge");
    EXPECT_EQ(text(rows + "10/Cell3"), "57/100");
    EXPECT_NE(Engine::current().Find(rows + std::to_string(Achievements::goals().size())), nullptr);
    // What is not yet earned is dimmed.
    auto alpha = [&](int row) {
        return Engine::current().Find(rows + std::to_string(row) + "/Cell1")->GetComponent<Label>()->color.a;
    };
    EXPECT_GT(alpha(1), alpha(10));
}

}  // namespace
}  // namespace zantiro
