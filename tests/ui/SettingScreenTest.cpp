// The settings screen and the other side panels, driven through their controls: switches and
// their stored values, tabs, play-my-song with the unlock video and the storage permission,
// the daily reward's claim, sharing and links, the click sound, Escape.
#include "UiScene.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/services/PermissionService.h"
#include "platform/ui/Button.h"
#include "ui/DailyRewards.h"

namespace zantiro {
namespace {

using test::UiTest;

// Ends in a slash so that a row or control name can be appended directly; the screen object itself
// is looked up without it.
const std::string kCard = "Canvas/SettingScreen/Card/";

// The tap declared here hides the one inherited from UiTest, so the tests below reach controls by
// full scene path and not by their caption.
class SettingScreenTest : public UiTest {
protected:
    // A click on the control at `path`, as the pointer's release over it does.
    void tap(const std::string& path) {
        // The lookup includes inactive objects, so a hidden control fails with "is not shown" and
        // a wrong path fails as null. A failed ASSERT leaves only this helper, and the calling
        // test runs on.
        SceneObject* o = world.engine().FindIncludingInactive(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not shown";
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->interactable) << path;
        b->Click();
    }
    // BtnShop is the tab that opens the settings. It is not interactable while they are open, so a
    // second call without closing them first fails inside tap.
    void openSettings() {
        tap("Canvas/BottomPanel/BtnShop");
        frames(1);
    }
    // A null reference counts as not interactable, so expecting true also proves that the button
    // is wired up.
    bool interactable(const Ref<Button>& b) { return b && b->interactable; }
};

TEST_F(SettingScreenTest, SettingsTabTakesTheHomeButtonsAwayAndHomeBringsThemBack) {
    load();
    openSettings();
    EXPECT_TRUE(visible("Canvas/SettingScreen"));
    EXPECT_FALSE(visible("Canvas/Home/MainButtons"));
    EXPECT_FALSE(visible("CharacterSelectionUI"));
    EXPECT_FALSE(interactable(ui().BtnShop));
    EXPECT_TRUE(interactable(ui().BtnHome));
    EXPECT_TRUE(interactable(ui().BtnCar));
    // Built from the setting, so a new version number needs no change here.
    EXPECT_EQ(text(kCard + "VersionText"), "CREDIT - v" + world.settings().getString("appVersion"));
    tap(kCard + "Close");
    frames(1);
    EXPECT_FALSE(visible("Canvas/SettingScreen"));
    EXPECT_TRUE(visible("Canvas/Home/MainButtons"));
    EXPECT_TRUE(interactable(ui().BtnShop));
}

// Only a stored 1 gives the high force. An absent value flips to 1 and the force goes from low to
// high; a stored 2 starts low, flips to 0 and stays low; a stored 1 flips to 0 and drops to low.
TEST_F(SettingScreenTest, SensitivityFlipShowsAndStiffensOnTheNextTick) {
    struct Case {
        int stored;  // -1: absent (first run)
        float before;
        int afterFlip;
        float after;
    };
    constexpr float kHigh = UIManager::kSwipeForceHigh, kLow = UIManager::kSwipeForceLow;
    for (const Case c : {Case{-1, kLow, 1, kHigh}, Case{2, kLow, 0, kLow}, Case{1, kHigh, 0, kLow}}) {
        SCOPED_TRACE(c.stored);
        // Clears what the previous case's flip stored, or the absent case would not be absent. It
        // has to come before load(), which reads the stored value.
        world.prefs().DeleteAll();
        if (c.stored >= 0) world.prefs().SetInt("Sensitivity", c.stored);
        load();
        openSettings();
        EXPECT_EQ(gm().swipeForce, c.before);
        // SensitivityOnBtn is the button seen while the force is low, and SensitivityOffBtn while
        // it is high. The choice matters for the tap too, since tapping the hidden one would fail.
        const bool onLook = c.before == UIManager::kSwipeForceLow;
        EXPECT_EQ(visible(kCard + "RowSteering/SensitivityOnBtn"), onLook);
        EXPECT_EQ(visible(kCard + "RowSteering/SensitivityOffBtn"), !onLook);
        tap(kCard + (onLook ? "RowSteering/SensitivityOnBtn" : "RowSteering/SensitivityOffBtn"));
        EXPECT_EQ(world.prefs().GetInt("Sensitivity"), c.afterFlip);
        EXPECT_EQ(gm().swipeForce, c.before);  // applied by the frame tick, not the click
        frames(1);
        EXPECT_EQ(gm().swipeForce, c.after);
        EXPECT_EQ(visible(kCard + "RowSteering/SensitivityOffBtn"), c.after == UIManager::kSwipeForceHigh);
    }
}

// Two flips per switch cover both directions whatever the starting state, and leave the switch as
// it was found.
TEST_F(SettingScreenTest, EachSwitchShowsItsStateAndFlipsIt) {
    load();
    openSettings();
    struct Switch {
        const char* row;
        const char* on;
        const char* off;
        std::function<bool()> isOn;
    };
    SoundManager& sm = *SoundManager::Instance();
    // Each isOn reads the state behind the switch and not its look. The stored values run in
    // opposite senses: 1 means off for vibration but on for colour blind.
    const Switch switches[] = {
        {"RowSound/", "soundOnBtn", "soundOffBtn", [&] { return !sm.IsSoundOff(); }},
        {"RowMusic/", "musicOnBtn", "musicOffBtn", [&] { return !sm.IsMusicOff(); }},
        {"RowVibration/", "VibrationOnBtn", "VibrationOffBtn", [&] { return world.prefs().GetInt("Vibration") != 1; }},
        {"RowColourBlind/", "ColourBlindOnBtn", "ColourBlindOffBtn",
         [&] { return world.prefs().GetInt("ColourBlind") == 1; }},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.row);
        for (int flip = 0; flip < 2; ++flip) {
            // Read before the tap, because the tap changes it; the expected look, the button to
            // press and the state expected afterwards all derive from this one value.
            const bool on = s.isOn();
            EXPECT_EQ(visible(kCard + s.row + s.on), on);
            EXPECT_EQ(visible(kCard + s.row + s.off), !on);
            tap(kCard + s.row + (on ? s.on : s.off));
            frames(1);
            EXPECT_EQ(s.isOn(), !on);
        }
    }
}

// Adds the coins while the screen is already open, so filling the label only on opening would
// fail: 120 + 30 must read 150 without a reopen.
TEST_F(SettingScreenTest, CoinLabelFollowsTheWalletWhileShown) {
    load(120);
    openSettings();
    EXPECT_EQ(text(kCard + "CoinBox/SettingcoinText"), "120");
    CoinManager::Instance()->AddCoins(30);
    frames(1);
    EXPECT_EQ(text(kCard + "CoinBox/SettingcoinText"), "150");
}

// One press closes one panel: the first takes the language list and leaves the settings under it,
// the second takes the settings and brings home back.
TEST_F(SettingScreenTest, EscapeClosesTheTopmostPanel) {
    ScriptedInput& keys = world.input();
    load();
    openSettings();
    tap(kCard + "RowLanguage/BtnLanguage");
    EXPECT_TRUE(visible("Canvas/LanguageUI"));
    keys.keyPress(Key::Escape);
    frames(2);
    EXPECT_FALSE(visible("Canvas/LanguageUI"));
    EXPECT_TRUE(visible("Canvas/SettingScreen"));
    keys.keyPress(Key::Escape);
    frames(2);
    EXPECT_FALSE(visible("Canvas/SettingScreen"));
    EXPECT_TRUE(visible("Canvas/Home/MainButtons"));
}

// ---- play my song

class PlayMySongTest : public SettingScreenTest {
protected:
    // Two separate objects stand for the same feature, and WatchVideo decides which one is
    // visible. As tap insists on a shown control, tapping either path also checks the lock state.
    const std::string locked = "Canvas/Home/MainButtons/PlayMySong";
    const std::string unlocked = "Canvas/Home/MainButtons/BtnPlayMySong";
};

// The permission is granted up front so that only the video stands in the way. NOT NOW must close
// the panel without starting an ad, and the second round goes through BtnWatch.
TEST_F(PlayMySongTest, AVideoUnlocksItForTheAppRunThenThePermissionOpensTheBrowser) {
    world.permissions().grant(PermissionService::kReadStorage);
    load();
    tap(locked);
    // First the why: the panel names the feature and asks for the video.
    ASSERT_TRUE(visible("Canvas/UnlockMySong"));
    EXPECT_EQ(text("Canvas/UnlockMySong/Card/Message"), "Watch a short video to unlock PLAY MY SONG");
    EXPECT_FALSE(world.ads(0).isShowing());
    tap("Canvas/UnlockMySong/Card/BtnNotNow");
    EXPECT_FALSE(visible("Canvas/UnlockMySong"));
    EXPECT_FALSE(world.ads(0).isShowing());
    tap(locked);
    tap("Canvas/UnlockMySong/Card/BtnWatch");
    EXPECT_TRUE(world.ads(0).isShowing());
    // Long enough for the test video to run out; the unlock flag and the swapped buttons are
    // checked only after that.
    seconds(3.2f);
    EXPECT_TRUE(SoundManager::Instance()->WatchVideo);
    EXPECT_TRUE(visible(unlocked));
    EXPECT_FALSE(visible(locked));
    tap(unlocked);
    EXPECT_TRUE(visible("Canvas/Browser"));
    EXPECT_FALSE(visible("Canvas/PermissionPopup"));
}

// Sets the flag directly instead of watching. The shown count of 0 proves that no ad ran at any
// point, which isShowing() alone could not.
TEST_F(PlayMySongTest, WithTheUnlockAndThePermissionTheBrowserOpensWithoutAVideo) {
    world.permissions().grant(PermissionService::kReadStorage);
    load();
    SoundManager::Instance()->WatchVideo = true;
    frames(1);  // the frame tick keeps the unlocked look
    tap(unlocked);
    EXPECT_TRUE(visible("Canvas/Browser"));
    EXPECT_FALSE(world.ads(0).isShowing());
    EXPECT_EQ(world.ads(0).shownCount(), 0);
}

TEST_F(PlayMySongTest, ARefusedPermissionKeepsShowingThePopup) {
    load();
    SoundManager::Instance()->WatchVideo = true;
    frames(1);
    // The second round proves that a refusal is not remembered: the same tap brings the popup up
    // again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        tap(unlocked);
        EXPECT_TRUE(visible("Canvas/PermissionPopup"));
        EXPECT_FALSE(visible("Canvas/Browser"));
        tap("Canvas/PermissionPopup/Card/BtnAllow");  // the player answers no
        EXPECT_FALSE(visible("Canvas/PermissionPopup"));
    }
    // Two copies of the same permission, one for each press of BtnAllow. Tapping the unlocked
    // button only opens the popup and adds no request.
    EXPECT_EQ(world.permissions().requests(),
              std::vector<std::string>(2, PermissionService::kReadStorage));
    world.permissions().setAnswer(true);
    tap(unlocked);
    tap("Canvas/PermissionPopup/Card/BtnAllow");
    tap(unlocked);  // nothing waited for the answer: the next tap finds it
    EXPECT_TRUE(visible("Canvas/Browser"));
}

TEST_F(PlayMySongTest, NotNowClosesThePopupAndAsksNothing) {
    load();
    SoundManager::Instance()->WatchVideo = true;
    frames(1);
    tap(unlocked);
    tap("Canvas/PermissionPopup/Card/BtnNotNow");
    EXPECT_FALSE(visible("Canvas/PermissionPopup"));
    EXPECT_TRUE(world.permissions().requests().empty());
}

// ---- daily reward, sharing, links, click sound

TEST_F(SettingScreenTest, ADayThreeRewardAddsItsCoinsAndPlaysTheRewardSound) {
    // Fixes the date before the scene loads, so the claim does not depend on the machine's clock.
    world.calendar(1700000000LL);
    world.prefs().SetInt("DailyRewardDay", 2);  // days 1 and 2 claimed before
    load(10);
    auto* rewards = ui().NewRewardUI->GetComponent<DailyRewards>();
    // Set after load() to give known amounts. With two days claimed the entry at index 2 is paid,
    // so the wallet goes from 10 to 10 + 50 = 60.
    rewards->rewards = {10, 20, 50, 80};
    SoundPtr rewarded = SoundManager::Instance()->rewarded;
    ASSERT_TRUE(rewarded);
    // Counted just before the claim, so only the one notification that the claim adds is checked,
    // whatever was scheduled earlier.
    const int schedules = static_cast<int>(world.notifications().scheduled().size());
    rewards->ClaimPrize();
    EXPECT_EQ(wallet(), 60);
    EXPECT_EQ(rewarded->simultaneousPlayCount, 1);  // its timed play routine is running
    EXPECT_EQ(static_cast<int>(world.notifications().scheduled().size()), schedules + 1);
}

TEST_F(SettingScreenTest, ShareCopiesTheMessageWithTheStoreLinkAndSaysSo) {
    load();
    openSettings();
    tap(kCard + "BtnShare");
    // An ASSERT because the next check indexes the list, which must not be empty.
    ASSERT_EQ(world.share().shared().size(), 1u);
    EXPECT_EQ(world.share().shared()[0],
              "Check out this amazing music game ZANTIRO. " + world.settings().getString("storeLink"));
    EXPECT_TRUE(visible("Canvas/Toast"));
    EXPECT_FALSE(text("Canvas/Toast/Text").empty());
    // Outlasts the toast. It has to be gone before the second share, or the last check would see
    // the old one.
    seconds(2.5f);
    EXPECT_FALSE(visible("Canvas/Toast"));

    world.share().setOutcome(ShareOutcome::Shown);  // a share sheet needs no word from us
    tap(kCard + "BtnShare");
    EXPECT_FALSE(visible("Canvas/Toast"));
}

// An outside page's control shows only where it has an address (store pages also need a store),
// and a shown control opens its page.
TEST_F(SettingScreenTest, OutsidePagesShowOnlyWithAnAddress) {
    // Each store has its own addresses, so the opened list also shows which store's link was
    // picked.
    const std::vector<std::pair<std::string, std::string>> links = {
        {"playStoreLink", "https://play.test/app"},     {"appStoreLink", "https://apps.test/app"},
        {"playStoreHomepage", "https://play.test/dev"}, {"appStoreHomepage", "https://apps.test/dev"},
        {"privacyPolicyUrl", "https://game.test/privacy"}, {"facebookLink", "https://social.test/a"},
        {"twitterLink", "https://social.test/b"}};
    // Both lists are compared in order: shown follows the button list in the loop below, and
    // opened follows the order of the taps.
    struct Case {
        StoreFamily store;
        bool addresses;
        std::vector<std::string> shown;  // of RATE, MORE GAMES, PRIVACY, FACEBOOK, TWITTER
        std::vector<std::string> opened;
    };
    // Without a store the two store buttons stay hidden even with addresses, leaving three.
    // Android and iOS show the same five buttons, but the first two open different pages.
    const Case cases[] = {
        {StoreFamily::None, false, {}, {}},  // as shipped: nothing to open, nothing shown
        {StoreFamily::Android, false, {}, {}},
        {StoreFamily::None, true, {"BtnPrivacyPolicy", "BtnFacebook", "BtnTwitter"},
         {"https://game.test/privacy", "https://social.test/a", "https://social.test/b"}},
        {StoreFamily::Android, true, {"BtnRateApp", "BtnMoreApp", "BtnPrivacyPolicy", "BtnFacebook", "BtnTwitter"},
         {"https://play.test/app", "https://play.test/dev", "https://game.test/privacy", "https://social.test/a",
          "https://social.test/b"}},
        {StoreFamily::Ios, true, {"BtnRateApp", "BtnMoreApp", "BtnPrivacyPolicy", "BtnFacebook", "BtnTwitter"},
         {"https://apps.test/app", "https://apps.test/dev", "https://game.test/privacy", "https://social.test/a",
          "https://social.test/b"}},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: the store's value times ten,
        // plus 1 when addresses are set.
        SCOPED_TRACE(static_cast<int>(c.store) * 10 + c.addresses);
        // Writes every key in every case, so no address carries over from the case before.
        for (const auto& [key, url] : links) world.settings().set(key, c.addresses ? url : "");
        // A fresh service drops the pages opened in the previous case. The store family must be
        // set after this line, as the assignment replaces it too.
        world.share() = MemoryShareService();
        world.share().setStoreFamily(c.store);
        load();
        openSettings();
        std::vector<std::string> shown;
        for (const char* b : {"BtnRateApp", "BtnMoreApp", "BtnPrivacyPolicy", "BtnFacebook", "BtnTwitter"})
            if (visible(kCard + b)) shown.push_back(b);
        EXPECT_EQ(shown, c.shown);
        for (const std::string& b : shown) tap(kCard + b);
        EXPECT_EQ(world.share().opened(), c.opened);
    }
}

// The play count is the number of plays running now, not a total, so it must rise to 1 on each tap
// and fall back to 0.
TEST_F(SettingScreenTest, EveryControlClicks) {
    load();
    SoundPtr click = SoundManager::Instance()->button;
    ASSERT_TRUE(click) << "the scene's sound service has no button sound";
    // The order matters: the first tap opens the settings that hold the other two controls, and
    // Close comes last. The first path is wrapped in std::string because the braced list needs a
    // single element type.
    for (const std::string& path : {std::string("Canvas/BottomPanel/BtnShop"), kCard + "RowVibration/VibrationOnBtn",
                                   kCard + "Close"}) {
        tap(path);
        EXPECT_EQ(click->simultaneousPlayCount, 1) << path;  // playing now
        // Lets the click run out, so the 1 seen after the next tap belongs to that tap alone.
        frames(2);
        EXPECT_EQ(click->simultaneousPlayCount, 0) << path;
    }
}

}  // namespace
}  // namespace zantiro
