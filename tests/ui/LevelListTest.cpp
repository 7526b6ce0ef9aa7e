// The level list, the level-type panel and the suggestion control, played by taps on the real
// scene: what each item and slot shows from the stored records, the coin answer, the ways in and
// out, and a walk that taps every control a person can reach.
#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "UiScene.h"
#include "app/Tapper.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "ui/DailyRewards.h"
#include "ui/LevelManage.h"
#include "ui/LevelScroller.h"

namespace zantiro {
namespace {

using test::UiTest;

const std::string kItems = "Canvas/LevelList/Scroll/Content/";
const std::string kSlots = "Canvas/GameOptions/Window/Slot";

class LevelListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        world.calendar(1700000000LL);  // a day with a reward to claim
        for (int n = 1; n <= 18; ++n) world.prefs().SetInt("Level" + std::to_string(n), 3);  // as the start-up does
        world.prefs().SetString("PlayDate", "");
    }
    // Home, the daily reward put aside, the level list open.
    void openList(int coins = 0) {
        load(coins);
        if (visible("Canvas/NewRewardUI")) tap("Canvas/NewRewardUI/Card/Close");
        ASSERT_TRUE(tap("PLAY"));
        ASSERT_TRUE(visible("Canvas/LevelList"));
    }
    bool reachable(const std::string& path) {
        auto all = tappable();
        return std::find(all.begin(), all.end(), path) != all.end();
    }
    std::set<std::string> shownChildren(const std::string& path, std::initializer_list<const char*> names) {
        std::set<std::string> out;
        for (const char* n : names)
            if (visible(path + "/" + n)) out.insert(n);
        return out;
    }
};

TEST_F(LevelListTest, AnItemShowsItsSongBestAndStarsOverItsTypesAndLock) {
    world.prefs().SetInt("LevelStar32", 1);
    world.prefs().SetInt("LevelStar35", 2);  // the best type's stars light the item's dots
    world.prefs().SetInt("TypeCompleted32", 1);  // a finish alone lights nothing
    world.prefs().SetInt("HIGHSCORE32", 50);
    world.prefs().SetInt("HIGHSCORE34", 80);  // the best of level 3's types
    world.prefs().SetInt("HIGHSCORE3", 999);  // the single-number form names no level's best here
    world.prefs().SetInt("Level2", 2);        // locked by other means
    openList();
    const std::string three = kItems + "3/Play/";
    EXPECT_EQ(text(three + "LevelName"), "Third Rail");
    EXPECT_EQ(text(three + "Best_Score"), "80");
    EXPECT_EQ(shownChildren(three + "Marks", {"Star_1", "Star_2", "Star_3", "Star_4"}),
              (std::set<std::string>{"Star_1", "Star_2"}));
    EXPECT_TRUE(visible(kItems + "2/LockImg"));
    EXPECT_FALSE(visible(kItems + "2/Play"));
    EXPECT_FALSE(reachable(kItems + "2/Play"));
    EXPECT_EQ(world.prefs().GetInt("Level1", 0), 3);  // every item keeps level 1 and the imported song open
    EXPECT_EQ(world.prefs().GetInt("Level999", 0), 3);

    // Shown again after a run elsewhere: the dots follow the records.
    tap("BACK");
    world.prefs().SetInt("LevelStar34", 3);
    tap("PLAY");
    EXPECT_TRUE(visible(three + "Marks/Star_3"));
}

// One stored record, one reading: the item's dots and best, the level-type panel's stars and
// home's BEST (the last played level's; before a first run the first level's) all agree.
TEST_F(LevelListTest, StoredStarsAndBestReadTheSameOnTheItemThePanelAndHome) {
    struct Case {
        const char* why;
        int level, type, stars, best;
        int lastPlayed;   // "LevelNumber"; 0 before a first run
        int homeBest;     // what home's BEST must read
    };
    const Case cases[] = {
        {"a three-star Normal run", 2, 2, 3, 607, 2, 607},
        {"an Expert best", 3, 4, 1, 120, 3, 120},
        {"an Endless run, no stars", 2, 5, 0, 33, 2, 33},
        {"home before a first run shows level 1's", 1, 2, 2, 41, 0, 41},
        {"home refers to the last played level, not this one", 3, 2, 3, 500, 6, 0},
    };
    const auto marks = {"Star_1", "Star_2", "Star_3", "Star_4"};
    const auto slotStars = {"Star_1", "Star_2", "Star_3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string lt = std::to_string(c.level) + std::to_string(c.type);
        world.prefs().SetInt("LevelStar" + lt, c.stars);
        world.prefs().SetInt("HIGHSCORE" + lt, c.best);
        world.prefs().SetInt("LevelNumber", c.lastPlayed);
        load();
        EXPECT_EQ(text("Canvas/Header/BestBox/BestScore"), std::to_string(c.homeBest));
        if (visible("Canvas/NewRewardUI")) tap("Canvas/NewRewardUI/Card/Close");
        ASSERT_TRUE(tap("PLAY"));
        const std::string item = kItems + std::to_string(c.level) + "/Play/";
        EXPECT_EQ(text(item + "Best_Score"), std::to_string(c.best));
        std::set<std::string> lit;
        for (int k = 1; k <= c.stars; ++k) lit.insert("Star_" + std::to_string(k));
        EXPECT_EQ(shownChildren(item + "Marks", marks), lit);
        ASSERT_TRUE(tap(text(item + "LevelName")));
        EXPECT_EQ(shownChildren(kSlots + std::to_string(c.type), slotStars), lit);
        tap("Canvas/GameOptions/Window/Close");
        tap("BACK");
        EXPECT_EQ(text("Canvas/Header/BestBox/BestScore"), std::to_string(c.homeBest));
        world.prefs().SetInt("LevelStar" + lt, 0);  // the next case starts from no records
        world.prefs().SetInt("HIGHSCORE" + lt, 0);
    }
}

TEST_F(LevelListTest, TheLevelTypePanelShowsEachLockStateAndStarsAndLeavesAnInactiveSlotAlone) {
    world.prefs().SetInt("TypeOfLevel22", 1);    // Normal: a video
    world.prefs().SetInt("TypeOfLevel24", 2);    // Expert: 300 coins
    world.prefs().SetInt("UnlockCoin24", 300);
    world.prefs().SetInt("LevelStar34", 2);
    world.prefs().SetInt("LevelStar35", 4);      // no such count: no stars
    openList();
    Label* inactivePrice = world.engine().FindIncludingInactive(kSlots + "3/Price")->GetComponent<Label>();
    inactivePrice->setText("untouched");
    world.engine().FindIncludingInactive(kSlots + "3/BtnCoin")->SetActive(true);
    tap("Third Rail");
    EXPECT_EQ(ui().StoreLevel, 3);
    const auto parts = {"BtnPlay", "BtnVideo", "BtnCoin", "Price", "Star_1", "Star_2", "Star_3"};
    EXPECT_EQ(shownChildren(kSlots + "2", parts), (std::set<std::string>{"BtnVideo"}));
    EXPECT_EQ(shownChildren(kSlots + "4", parts), (std::set<std::string>{"BtnCoin", "Price", "Star_1", "Star_2"}));
    EXPECT_EQ(text(kSlots + "4/Price"), "300");
    EXPECT_EQ(shownChildren(kSlots + "5", parts), (std::set<std::string>{"BtnPlay"}));
    EXPECT_EQ(inactivePrice->text, "untouched");
    // The level's item told the same before the panel was opened: a badge per type.
    const std::string badges = kItems + "3/Play/Types/Type";
    const auto states = {"Open", "Video", "Coins"};
    EXPECT_EQ(shownChildren(badges + "2", states), (std::set<std::string>{"Video"}));
    EXPECT_EQ(shownChildren(badges + "4", states), (std::set<std::string>{"Coins"}));
    EXPECT_EQ(text(badges + "4/Coins/Price"), "300");
    EXPECT_EQ(shownChildren(badges + "5", states), (std::set<std::string>{"Open"}));
    EXPECT_TRUE(world.engine().FindIncludingInactive(kSlots + "3/BtnCoin")->activeSelf());

    // Opened for good: the next showing offers PLAY.
    tap("Canvas/GameOptions/Window/Close");
    world.prefs().SetInt("TypeOfLevel24", 0);
    tap("Third Rail");
    EXPECT_EQ(shownChildren(kSlots + "4", parts), (std::set<std::string>{"BtnPlay", "Star_1", "Star_2"}));
    tap("Canvas/GameOptions/Window/Close");
    tap("BACK");
    tap("PLAY");
    EXPECT_EQ(shownChildren(badges + "4", states), (std::set<std::string>{"Open"}));
}

TEST_F(LevelListTest, ACoinLockAnswersTooFewCoinsWithThePriceAndOpensWithEnough) {
    world.prefs().SetInt("TypeOfLevel25", 2);
    world.prefs().SetInt("UnlockCoin25", 150);
    openList();
    CoinManager::Instance()->Coins = 149;  // after the daily reward, which closing claims
    tap("Third Rail");
    tap(kSlots + "5");
    EXPECT_TRUE(visible("Canvas/GameOptions/Window/NotEnoughCoins"));
    EXPECT_NE(text("Canvas/GameOptions/Window/NotEnoughCoins/Text").find("150"), std::string::npos);
    EXPECT_EQ(wallet(), 149);
    EXPECT_EQ(world.prefs().GetInt("TypeOfLevel25", -1), 2);
    EXPECT_EQ(state(), GameState::Prepare);
    seconds(UIManager::kNotEnoughCoinsSeconds + 0.1f);
    EXPECT_FALSE(visible("Canvas/GameOptions/Window/NotEnoughCoins"));

    setWallet(150);
    tap(kSlots + "5");
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(world.prefs().GetInt("TypeOfLevel25", -1), 0);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_EQ(world.prefs().GetInt("LevelNumber", 0), 3);
    EXPECT_FALSE(visible("Canvas/LevelList"));  // the run's screens take over
}

TEST_F(LevelListTest, TheListScrollsByDragWheelAndKeys) {
    openList();
    const std::string last = kItems + "18/Play";
    ASSERT_FALSE(reachable(last));  // below the fold
    ScriptedInput& in = world.input();
    UiSystem& uis = world.ui();
    auto content = [&] { return uis.screenRect(*world.engine().Find(kItems.substr(0, kItems.size() - 1))).y1; };

    // A finger dragged up pulls the list up.
    const float before = content();
    in.pointerDown({640, 300});
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        in.pointerMove({640, 300.0f + 40.0f * i});
        frames(1);
    }
    in.pointerUp();
    seconds(1);
    EXPECT_GT(content(), before + 300);
    EXPECT_FALSE(visible("Canvas/GameOptions"));  // a drag is not a tap

    // The wheel towards the player scrolls to the end; away from the player back to the top.
    in.pointerMove({640, 360});
    in.wheel(-30);
    frames(2);
    EXPECT_TRUE(reachable(last));
    in.wheel(30);
    frames(2);
    EXPECT_TRUE(reachable(kItems + "1/Play"));
    EXPECT_FALSE(reachable(last));

    // Keys (a gamepad's pad gives the same): the selection walks down and the list follows it.
    for (int i = 0; i < 12; ++i) {
        in.keyPress(Key::Down);
        frames(2);
    }
    EXPECT_TRUE(reachable(last) || reachable(kItems + "17/Play") || reachable(kItems + "16/Play"));
    in.keyPress(Key::Return);
    frames(2);
    EXPECT_TRUE(visible("Canvas/GameOptions"));
    EXPECT_GE(ui().StoreLevel, 13);
}

TEST_F(LevelListTest, EscapeClosesTheLevelTypesThenTheList) {
    openList();
    tap("Third Rail");
    world.input().keyPress(Key::Escape);
    frames(2);
    EXPECT_FALSE(visible("Canvas/GameOptions"));
    EXPECT_TRUE(visible("Canvas/LevelList"));
    world.input().keyPress(Key::Escape);
    frames(2);
    EXPECT_FALSE(visible("Canvas/LevelList"));
    EXPECT_TRUE(reachable("Canvas/Home/MainButtons/PlayButton"));
}

TEST_F(LevelListTest, TheHowToPlayPanelClosesOnATapOrAKey) {
    for (Key k : {Key::Escape, Key::Return, Key::Space}) {
        load();
        SceneObject* panel = world.engine().FindIncludingInactive("Canvas/HowToPlay");
        panel->SetActive(true);  // as the first run's hand-over shows it
        frames(1);
        world.input().keyPress(k);
        frames(2);
        EXPECT_FALSE(panel->activeSelf());
        panel->SetActive(true);
        frames(1);
        EXPECT_TRUE(tap("Canvas/HowToPlay"));
        EXPECT_FALSE(panel->activeSelf());
    }
}

TEST_F(LevelListTest, TheSuggestionNamesItsSongAndOpensThatLevelOverTheGameOverScreen) {
    load();
    tap("Canvas/NewRewardUI/Card/Close");
    startRun(1, 2);
    ui().loadingScreen->SetActive(false);  // as the hand-over of a real run does
    SceneObject* over = &ui().ButtonOver1->gameObject();
    over->setName("3");  // the run controller names it after the suggested level
    over->SetActive(true);
    ui().EndGame();
    seconds(0.3f);
    ASSERT_TRUE(visible("Canvas/GameOverUI"));
    EXPECT_EQ(text("Canvas/GameOverUI/Card/3/Play/LevelName"), "Third Rail");
    ASSERT_TRUE(tap("Third Rail"));
    EXPECT_TRUE(visible("Canvas/GameOptions"));
    EXPECT_EQ(ui().StoreLevel, 3);
    EXPECT_TRUE(reachable(kSlots + "2"));  // the panel is above the game-over screen
    GameManager* before = &gm();
    tap(kSlots + "2");
    seconds(0.1f);
    EXPECT_NE(GameManager::Instance(), before);  // from GameOver the scene reloads into the run
    EXPECT_EQ(world.prefs().GetInt("LevelNumber", 0), 3);
}

// Every control a person can reach on the menus changes something that can be seen or stored,
// and from wherever it leads a run can be reached again by taps.
TEST_F(LevelListTest, NoDeadControlOnTheMenus) {
    // A person's way to a run from here: an open level type, a song, PLAY, else out of what is
    // open (back, close, home); a video playing ends by itself.
    auto runReachable = [&] {
        const std::vector<std::string> ways = {"Canvas/GameOptions/Window/Slot2", "Canvas/LevelList/Scroll/Content/1/Play",
                                               "Canvas/Home/MainButtons/PlayButton", "Canvas/GameOverUI/HomeButton",
                                               "CharacterSelectionUI/BtnBack", "Canvas/LevelList/Back",
                                               "Canvas/GameOptions/Window/Close", "Canvas/SettingScreen/Card/Close",
                                               "Canvas/NewRewardUI/Card/Close", "Canvas/PermissionPopup/Card/BtnNotNow",
                                               "Canvas/Browser/Card/BtnClose", "Canvas/BottomPanel/BtnHome"};
        for (int step = 0; step < 16; ++step) {
            GameManager* gm = GameManager::Instance();
            if (gm && gm->gameState() == GameState::Playing) return true;
            const auto shownNow = tappable();
            bool tapped = false;
            for (const std::string& w : ways)
                if (std::find(shownNow.begin(), shownNow.end(), w) != shownNow.end()) {
                    tapped = tap(w);
                    break;
                }
            for (size_t i = 0; !tapped && i < shownNow.size(); ++i)  // a panel's own way out
                for (const char* out : {"/Close", "/BtnClose", "/Back", "/BtnBack", "/BtnNotNow"})
                    if (shownNow[i].size() > std::strlen(out) &&
                        shownNow[i].compare(shownNow[i].size() - std::strlen(out), std::string::npos, out) == 0) {
                        tapped = tap(shownNow[i]);
                        break;
                    }
            seconds(tapped ? 0.3f : 1.0f);  // nothing to tap: a video or a countdown runs
        }
        return false;
    };
    struct Look {
        std::vector<std::pair<std::string, bool>> shown;
        std::string texts;
        int wallet = 0, level = 0, store = 0;
        GameState state{};
        bool video = false;  // a rewarded video playing (the desktop service shows it as an overlay)
        bool operator==(const Look&) const = default;
    };
    auto look = [&] {
        Look l;
        for (SceneObject* o : world.engine().objects())
            if (o->GetComponent<UIManager>() == nullptr) l.shown.push_back({UiSystem::pathOf(*o), o->activeInHierarchy()});
        for (const auto& c : world.tapper().controls()) l.texts += c.label + "|";
        l.wallet = wallet();
        l.level = world.prefs().GetInt("LevelNumber", 0);
        l.store = ui().StoreLevel;
        l.state = state();
        l.video = world.ads(0).isShowing() || world.ads(1).isShowing();
        return l;
    };
    // Screens reached from a fresh start: the daily reward, home, the level list, a level's
    // types, and those of a run: the revive offer and the game-over screen with its suggestion.
    const std::string close = "Canvas/NewRewardUI/Card/Close";
    auto taps = [&](std::vector<std::string> steps) {
        return [this, steps] {
            for (const std::string& step : steps) ASSERT_TRUE(tap(step));
        };
    };
    auto inRun = [&](bool crashOnly) {
        return [this, close, crashOnly] {
            ASSERT_TRUE(tap(close));
            startRun(1, 2);
            ui().loadingScreen->SetActive(false);  // as the hand-over of a real run does
            SceneObject* over = &ui().ButtonOver1->gameObject();
            over->setName("3");                     // as the run controller names it
            over->SetActive(true);
            if (crashOnly) crash();
            else ui().EndGame();
            seconds(0.3f);
        };
    };
    auto paused = [this, close] {
        ASSERT_TRUE(tap(close));
        startRun(1, 2);
        ui().loadingScreen->SetActive(false);
        world.input().keyPress(Key::Escape);
        frames(2);
    };
    const std::vector<std::function<void()>> screens = {
        taps({}),     taps({close}), taps({close, "PLAY"}), taps({close, "PLAY", "Third Rail"}), inRun(true), inRun(false),
        paused};
    std::set<std::string> tried;
    auto fresh = [&] {
        world.prefs().DeleteAll();
        for (int n = 1; n <= 18; ++n) world.prefs().SetInt("Level" + std::to_string(n), 3);
        load(1000);
    };
    for (const auto& reach : screens) {
        fresh();
        reach();
        std::vector<std::string> controls;
        for (const auto& c : world.tapper().controls()) controls.push_back(c.path);
        for (const std::string& path : controls) {
            if (tried.count(path)) continue;
            tried.insert(path);
            fresh();
            reach();
            const Look before = look();
            ASSERT_TRUE(tap(path)) << path;
            seconds(0.3f);
            EXPECT_FALSE(look() == before) << path << " did nothing";
            EXPECT_TRUE(runReachable()) << "no run can be reached after " << path;
        }
    }
    for (const char* must : {"Canvas/LevelList/Back", "Canvas/LevelList/Scroll/Content/1/Preview",
                             "Canvas/GameOptions/Window/Slot2", "Canvas/GameOptions/Window/Close",
                             "Canvas/SaveMEUI/Card/BtnVideo", "Canvas/GameOverUI/Card/3/Play",
                             "Canvas/GameOverUI/HomeButton", "Canvas/SwipeToBegin/PauseMenu/BtnResume",
                             "Canvas/SwipeToBegin/PauseMenu/BtnRestart", "Canvas/SwipeToBegin/PauseMenu/BtnHome"})
        EXPECT_TRUE(tried.count(must)) << must << " was not reached";
    EXPECT_GE(tried.size(), 10u);
}

TEST(LevelRecords, AFreeRecordIsUnlockedWithoutAKeyAndNamesAreCaseBlind) {
    test::GameWorld world;
    world.loadSceneJson(nlohmann::json::parse(R"({"scene": "Main", "objects": [
      {"name": "Free", "components": [{"type": "Levels", "LevelName": "level3", "isFree": true}]},
      {"name": "Paid", "components": [{"type": "Levels", "LevelName": "Level4"}]},
      {"name": "Scroller1", "components": [{"type": "LevelScroller"}]},
      {"name": "Scroller2", "components": [{"type": "LevelScroller"}]}]})"));
    world.step();
    Levels* free = world.engine().Find("Free")->GetComponent<Levels>();
    Levels* paid = world.engine().Find("Paid")->GetComponent<Levels>();
    EXPECT_TRUE(free->IsUnlocked());
    EXPECT_TRUE(free->Unlock());
    EXPECT_FALSE(world.prefs().HasKey("LEVEL3"));
    EXPECT_FALSE(paid->IsUnlocked());
    EXPECT_TRUE(paid->Unlock());
    EXPECT_EQ(world.prefs().GetInt("LEVEL4", 0), 1);
    EXPECT_TRUE(paid->IsUnlocked());
    // The newest holder wins.
    EXPECT_EQ(world.engine().Find("Scroller1"), nullptr);
    EXPECT_EQ(&LevelScroller::Instance()->gameObject(), world.engine().Find("Scroller2"));
}

}  // namespace
}  // namespace zantiro
