// A dialog holds the keyboard: Tab and the arrows move only among its own controls, Escape (the
// gamepad's B) closes it through its close control, and the screen behind stays dimmed.
#include "UiScene.h"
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

}  // namespace
}  // namespace zantiro
