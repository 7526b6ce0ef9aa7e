// The garage screen from the home screen: its two tabs, the current one disabled, and the two
// ways back (its HOME control and Escape).
#include "UiScene.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/ui/Button.h"

namespace zantiro {
namespace {

class GarageScreen : public test::UiTest {
protected:
    bool interactable(const std::string& path) {
        SceneObject* o = world.engine().FindIncludingInactive(path);
        return o && o->GetComponent<Button>()->interactable;
    }
    void expectTab(bool cars) {
        EXPECT_EQ(visible("CharacterSelectionUI/CharacterScroll"), cars);
        EXPECT_EQ(visible("CharacterSelectionUI/CharacterButtons"), cars);
        EXPECT_EQ(visible("CharacterSelectionUI/RoadScroll"), !cars);
        EXPECT_EQ(visible("CharacterSelectionUI/RoadButtons"), !cars);
        EXPECT_EQ(interactable("CharacterSelectionUI/BtnShopCar"), !cars) << "the current tab is disabled";
        EXPECT_EQ(interactable("CharacterSelectionUI/BtnShopRoad"), cars);
    }
    void expectHome() {
        EXPECT_FALSE(visible("CharacterSelectionUI"));
        EXPECT_TRUE(visible("Canvas/Home/MainButtons"));
        EXPECT_TRUE(interactable("Canvas/BottomPanel/BtnCar"));
    }
};

TEST_F(GarageScreen, OpensOnTheVehicleTabSwitchesTabsAndGoesHomeBothWays) {
    world.input();
    load();
    tap("X");  // the daily reward
    tap("GARAGE");
    EXPECT_TRUE(visible("CharacterSelectionUI"));
    EXPECT_FALSE(visible("Canvas"));
    expectTab(true);
    tap("ROADS");
    expectTab(false);
    tap("CARS");
    expectTab(true);
    tap("HOME");
    expectHome();

    tap("GARAGE");
    tap("ROADS");
    world.input().keyPress(Key::Escape);
    frames(3);
    expectHome();
    tap("GARAGE");
    expectTab(true);  // always opens on the vehicles
}

}  // namespace
}  // namespace zantiro
