// The daily-reward record and claim, the stored switches applied at start, the game-services
// screens.
#include "UiScene.h"
#include "localisation/MultiLanguageText.h"
#include "ui/DailyRewards.h"

namespace zantiro {
namespace {

using test::UiTest;

// Reads the time with the game's own DailyRewards::parseDate, so clock settings and stored dates
// are understood alike; the tests pass both the T form and the form with a space. A text that does
// not parse fails the test by name but does not stop it.
long long at(const std::string& text) {
    long long t = 0;
    EXPECT_TRUE(DailyRewards::parseDate(text, t)) << text;
    return t;
}

class SidePanelsTest : public UiTest {};

// Each row is one start of the game: the text in the store, the clock, and the text expected
// afterwards. From 23:50 to 00:10 is a new date but only 20 minutes, so the stored text stays;
// exactly 24 hours later it moves on.
TEST_F(SidePanelsTest, PlayDateMovesOnOnlyAfterAWholeDay) {
    struct Case {
        const char* stored;
        const char* now;
        const char* after;
    };
    const Case cases[] = {
        {"", "2024-03-01T23:50:00", "2024-03-01T23:50:00"},
        {"2024-03-01T23:50:00", "2024-03-02T00:10:00", "2024-03-01T23:50:00"},
        {"2024-03-01T23:50:00", "2024-03-02T23:50:00", "2024-03-02T23:50:00"},
        {"2024-03-01 23:50:00", "2024-03-02T00:10:00", "2024-03-01 23:50:00"},  // an earlier build's form
        {"not a date", "2024-03-02T08:00:00", "2024-03-02T08:00:00"},           // counts as empty
        {"2024-13-45T99:00:00x", "2024-03-02T08:00:00", "2024-03-02T08:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        world.prefs().SetString("PlayDate", c.stored);
        const long long now = at(c.now);
        world.calendar(now);
        load();
        // Compared as text, so a date that is kept must also keep its form, space included, while
        // a new one is written with the T.
        EXPECT_EQ(world.prefs().GetString("PlayDate"), c.after);
        EXPECT_TRUE(visible("Canvas/NewRewardUI"));  // shown on every start
    }
}

TEST_F(SidePanelsTest, ADailyRewardIsClaimedOncePerDay) {
    MemoryCalendar& calendar = world.calendar(at("2024-03-01 10:00:00"));
    // Starting from 10 coins shows that the claim adds to the wallet and does not overwrite it.
    load(10);
    auto* rewards = ui().NewRewardUI->GetComponent<DailyRewards>();
    ASSERT_NE(rewards, nullptr);
    EXPECT_TRUE(rewards->claimButton->interactable);
    rewards->claimButton->Click();
    EXPECT_EQ(wallet(), 10 + rewards->rewardCoins(1));
    // The top counter shows the claim behind the panel, not the wallet of the scene's start.
    EXPECT_EQ(text("Canvas/Header/CoinBox/GameViewCoins"), std::to_string(wallet()));
    EXPECT_EQ(world.notifications().scheduled().size(), 1u);  // the reminder for tomorrow
    EXPECT_FALSE(rewards->claimButton->interactable);
    // Calls the claim directly, past the disabled button: the method itself has to refuse a second
    // claim on the same day.
    rewards->ClaimPrize();
    EXPECT_EQ(wallet(), 10 + rewards->rewardCoins(1));
    frames(1);
    EXPECT_FALSE(visible("Canvas/NewRewardUI"));  // nothing more to offer today

    // Only 23 hours after the first claim, yet the second day's reward is due. Unlike PlayDate,
    // the claim does not wait for a full 24 hours.
    calendar.now = at("2024-03-02 09:00:00");
    ui().NewRewardUI->SetActive(false);
    ui().NewRewardUI->SetActive(true);
    rewards->ClaimPrize();
    EXPECT_EQ(wallet(), 10 + rewards->rewardCoins(1) + rewards->rewardCoins(2));
    rewards->closeButton->Click();
    EXPECT_FALSE(visible("Canvas/NewRewardUI"));
}

TEST_F(SidePanelsTest, ClosingTheDailyRewardTakesItsCoinsAlong) {
    world.calendar(at("2024-03-01 10:00:00"));
    load(10);
    auto* rewards = ui().NewRewardUI->GetComponent<DailyRewards>();
    rewards->closeButton->Click();
    EXPECT_EQ(wallet(), 10 + rewards->rewardCoins(1));
    EXPECT_FALSE(visible("Canvas/NewRewardUI"));
    EXPECT_FALSE(rewards->canClaim());
}

// The reminder is offered only where a notification reaches the player; switched off, a claim
// schedules none and the one already scheduled goes.
TEST_F(SidePanelsTest, TheDailyReminderIsOfferedOnlyWhereItArrivesAndCanBeSwitchedOff) {
    const std::string reminder = "Canvas/NewRewardUI/Card/Reminder";
    MemoryCalendar& calendar = world.calendar(at("2024-03-01 10:00:00"));
    world.notifications().setDelivers(false);
    load();
    EXPECT_FALSE(visible(reminder));
    tap("CLAIM");
    EXPECT_TRUE(world.notifications().scheduled().empty()) << "nothing would deliver it";

    world.notifications().setDelivers(true);
    calendar.now = at("2024-03-02 10:00:00");
    load();
    ASSERT_TRUE(visible(reminder));
    EXPECT_EQ(text(reminder + "/Text"), "Remind me tomorrow: On");
    tap("CLAIM");
    ASSERT_EQ(world.notifications().scheduled().size(), 1u);
    EXPECT_EQ(world.notifications().scheduled()[0].message, "Your daily bonus is waiting.");
    calendar.now = at("2024-03-03 10:00:00");
    load();
    tap(reminder);
    EXPECT_EQ(text(reminder + "/Text"), "Remind me tomorrow: Off");
    EXPECT_TRUE(world.notifications().scheduled().empty());
    tap("CLAIM");
    EXPECT_TRUE(world.notifications().scheduled().empty());
}

TEST_F(SidePanelsTest, WithoutAClockNothingIsRecordedOrOffered) {
    load();
    EXPECT_FALSE(world.prefs().HasKey("PlayDate"));
    EXPECT_FALSE(ui().NewRewardUI->GetComponent<DailyRewards>()->canClaim());
    frames(1);  // the panel shown at start looks at itself on its first tick
    EXPECT_FALSE(visible("Canvas/NewRewardUI"));
}

TEST_F(SidePanelsTest, TheOfferClosesItselfWhenARestartGoesStraightIntoTheRun) {
    // With a clock set, a missing clock cannot be what closes the panel; the restart flag has to
    // be the cause.
    world.calendar(1700000000LL);
    GameManager::isRestart = true;
    load();
    frames(1);
    EXPECT_FALSE(visible("Canvas/NewRewardUI"));
}

TEST_F(SidePanelsTest, SensitivitySetsTheSwipeForceOfEverySceneLife) {
    constexpr float kHigh = UIManager::kSwipeForceHigh, kLow = UIManager::kSwipeForceLow;
    static_assert(kHigh > kLow, "HIGH steering is the quicker one");
    // The switch's shown look names the force it gives.
    for (auto [stored, force, label] :
         {std::tuple{0, kLow, "Low"}, {1, kHigh, "High"}, {2, kLow, "Low"}}) {
        world.prefs().SetInt("Sensitivity", stored);
        load();
        ui().ShowSetting();
        frames(1);
        EXPECT_EQ(gm().swipeForce, force) << stored;
        const std::string shown = visible("Canvas/SettingScreen/Card/RowSteering/SensitivityOnBtn") ? "On" : "Off";
        EXPECT_EQ(text("Canvas/SettingScreen/Card/RowSteering/Sensitivity" + shown + "Btn/Text"), label) << stored;
    }
}

// The leaderboard screen names the level and its type in the player's language, with the best
// kept for each; Escape closes it before anything behind it.
TEST_F(SidePanelsTest, LeaderboardsListLevelNamesTypesAndBestsInThePlayersLanguage) {
    world.prefs().SetInt(ScoreManager::highScoreKey(1, 2), 524);
    world.prefs().SetInt(ScoreManager::highScoreKey(3, 5), 77);
    world.prefs().SetInt(ScoreManager::highScoreKey(3, 4), 0);  // an entry never beaten is no score
    load();
    ui().ShowSetting();
    MultiLanguageText::StoreText(7);  // Deutsch
    ui().ShowLeaderboardUI();
    frames(1);
    const std::string row = "Canvas/BoardView/List/Content/Row";
    EXPECT_EQ(text(row + "1/Cell1"), "First Light");
    EXPECT_EQ(text(row + "1/Cell2"), "NORMAL");
    EXPECT_EQ(text(row + "1/Cell3"), "524");
    EXPECT_EQ(text(row + "2/Cell1"), "Third Rail");
    EXPECT_EQ(text(row + "2/Cell2"), "ENDLOS");
    EXPECT_EQ(text(row + "2/Cell3"), "77");
    EXPECT_EQ(Engine::current().Find(row + "3"), nullptr);
    // No board service set: this device's board, and the title says so.
    EXPECT_EQ(text("Canvas/BoardView/Title"),
              MultiLanguageText::Text("leaderboards") + " · " + MultiLanguageText::Text("boardlocal"));
    EXPECT_EQ(tappable(), std::vector<std::string>{"Canvas/BoardView/Close"});  // nothing behind takes a tap
    EXPECT_TRUE(ui().BackPressed());
    frames(1);
    EXPECT_EQ(Engine::current().Find("Canvas/BoardView"), nullptr);
    EXPECT_TRUE(visible("Canvas/SettingScreen"));

    world.prefs().DeleteAll();
    ui().ShowLeaderboardUI();
    frames(1);
    EXPECT_TRUE(visible("Canvas/BoardView/Empty"));
    EXPECT_EQ(text("Canvas/BoardView/Empty"), MultiLanguageText::Text("noscoresyet"));
}

}  // namespace
}  // namespace zantiro
