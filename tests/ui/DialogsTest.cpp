// A dialog holds the keyboard: Tab and the arrows move only among its own controls, Escape (the
// gamepad's B) closes it through its close control, and the screen behind stays dimmed.
#include <functional>

#include "UiScene.h"
#include "app/Tapper.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Selection.h"
#include "platform/ui/UiSystem.h"
#include "ui/DailyRewards.h"

namespace zantiro {
namespace {

class DialogsTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        world.input();
        world.ui();
    }
    void press(Key k) {
        world.input().keyPress(k);
        frames(2);
    }
    std::string focused() {
        SceneObject* s = Selection::current();
        return s ? UiSystem::pathOf(*s) : "";
    }
};

TEST_F(DialogsTest, FocusStaysInsideTheDialogAndEscapeClosesIt) {
    struct Case {
        const char* dialog;
        void (*open)(UIManager&);
    };
    const Case cases[] = {
        {"Canvas/NewRewardUI", [](UIManager&) {}},  // up by itself on a first start
        {"Canvas/GameOptions", [](UIManager& ui) { ui.StartGame(1); }},
    };
    world.calendar(1700000000LL);
    load(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.open(ui());
        frames(1);
        ASSERT_TRUE(visible(c.dialog));
        auto* backdrop = world.engine().FindIncludingInactive(c.dialog)->GetComponent<Panel>();
        EXPECT_GE(backdrop->color.a, 0.8f) << "what lies behind is dimmed well down";
        std::set<std::string> seen;
        for (Key k : {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Down, Key::Right, Key::Up, Key::Left, Key::Tab}) {
            press(k);
            const std::string f = focused();
            EXPECT_EQ(f.rfind(std::string(c.dialog) + "/", 0), 0u) << "focus left the dialog for " << f;
            seen.insert(f);
        }
        EXPECT_GE(seen.size(), 2u) << "Tab moves between the dialog's controls";
        press(Key::Escape);
        EXPECT_FALSE(visible(c.dialog));
    }
}

// Every screen and dialog comes up with the keyboard's focus on one of its own controls, so the
// first Return presses something there; the list and the level types start on their first song
// and on Normal.
TEST_F(DialogsTest, EveryScreenAndDialogStartsWithTheFocusOnItsOwnControl) {
    struct Case {
        const char* screen;
        std::string focus;  // the control, or a prefix ending in "/"
        std::function<void()> open;
    };
    auto inRun = [&] {
        startRun(1, 2);
        ui().loadingScreen->SetActive(false);
        frames(1);
    };
    const Case cases[] = {
        {"daily reward", "Canvas/NewRewardUI/Card/Claim", [] {}},
        {"home", "Canvas/Home/MainButtons/PlayButton", [&] { tap("Canvas/NewRewardUI/Card/Close"); }},
        {"level list", "Canvas/LevelList/Scroll/Content/1/Play", [&] { tap("Canvas/NewRewardUI/Card/Close"), tap("PLAY"); }},
        {"level types", "Canvas/GameOptions/Window/Slot2",
         [&] { tap("Canvas/NewRewardUI/Card/Close"), tap("PLAY"), tap("Canvas/LevelList/Scroll/Content/2/Play"); }},
        {"settings", "Canvas/SettingScreen/", [&] { tap("Canvas/NewRewardUI/Card/Close"), tap("SETTINGS"); }},
        {"language", "Canvas/LanguageUI/",
         [&] { tap("Canvas/NewRewardUI/Card/Close"), tap("SETTINGS"), ui().ShowLanguage(); }},
        // Inside the carousel's key area, or nowhere while the area has nothing to press: left and
        // right turn the carousel.
        {"garage", "CharacterSelectionUI/CharacterButtons/", [&] { tap("Canvas/NewRewardUI/Card/Close"), tap("GARAGE"); }},
        {"pause", "Canvas/SwipeToBegin/PauseMenu/BtnResume", [&] { inRun(), press(Key::Escape); }},
        {"revive offer", "Canvas/SaveMEUI/", [&] { inRun(), crash(), seconds(0.3f); }},
        {"results", "Canvas/GameOverUI/", [&] { inRun(), ui().EndGame(), seconds(0.3f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        world.calendar(1700000000LL);
        world.prefs().DeleteAll();
        for (int n = 1; n <= 18; ++n) world.prefs().SetInt("Level" + std::to_string(n), 3);
        load(10);
        c.open();
        frames(2);
        const std::string f = focused();
        if (c.focus.back() == '/')
            EXPECT_TRUE(f.rfind(c.focus, 0) == 0 || (f.empty() && c.focus.find("Buttons/") != std::string::npos)) << f;
        else
            EXPECT_EQ(f, c.focus);
    }
}

// The focus ring belongs to its control: drawn right before it, above the dimming of the dialog
// the control sits in, never above a dialog drawn over it.
TEST_F(DialogsTest, TheFocusRingIsDrawnWithItsControl) {
    world.calendar(1700000000LL);
    load(10);
    press(Key::Tab);  // keys in use: the ring shows
    const UiDrawList& list = world.ui().buildDrawList(1280, 720);
    ASSERT_NE(Selection::current(), nullptr);
    const UiRect claim = world.ui().screenRect(*Selection::current());
    int ring = -1, backdrop = -1, card = -1, control = -1;
    const UiRect card_ = world.ui().screenRect(*world.engine().Find("Canvas/NewRewardUI/Card"));
    for (size_t i = 0; i < list.quads.size(); ++i) {
        const UiQuad& q = list.quads[i];
        if (q.rect.x0 < claim.x0 && q.rect.x1 > claim.x1 && q.rect.y0 < claim.y0 && q.rect.y1 > claim.y1 &&
            q.rect.width() < claim.width() + 30 && !q.image)
            ring = static_cast<int>(i);
        if (q.rect.x0 <= 0 && q.rect.x1 >= 1280 && q.rect.y0 <= 0 && q.rect.y1 >= 720) backdrop = static_cast<int>(i);
        if (q.rect.x0 == card_.x0 && q.rect.y0 == card_.y0 && q.rect.x1 == card_.x1) card = static_cast<int>(i);
        if (q.rect.x0 == claim.x0 && q.rect.y0 == claim.y0 && q.rect.x1 == claim.x1 && control < 0)
            control = static_cast<int>(i);
    }
    ASSERT_GE(ring, 0) << "no ring around " << focused();
    EXPECT_GT(ring, backdrop);
    EXPECT_GT(ring, card);
    EXPECT_EQ(ring + 1, control) << "the ring comes right before its control";
}

}  // namespace
}  // namespace zantiro
