// The garage: the vehicle and road selection screen with its two tabs, over the home screen.
#include "platform/engine/Log.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

// Each opening starts on the vehicle tab, whichever tab was left showing, because
// ShowCharacterScroll resets both.
void UIManager::ShowCharacterSelectionScene() {
    ShowCharacterScroll();
    hide(mainCanvas);
    show(characterSelectionUI);
    hide(MainButtons);
    setInteractable(BtnShopRoad, true);
    setInteractable(BtnShopCar, false);
    // The control of the screen now open is the disabled one, as ShowHomeUI does with BtnHome and
    // ShowSetting with BtnShop.
    setInteractable(BtnCar, false);
    setInteractable(BtnHome, true);
    setInteractable(BtnShop, true);
    Log::event({{"event", "screen"}, {"screen", "garage"}});
}

void UIManager::ShowCharacterScroll() {
    show(CharacterScroll, CharacterButtons);
    hide(RoadScroll, RoadButtons);
    setInteractable(BtnShopCar, false);
    setInteractable(BtnShopRoad, true);
}

// Mirrors ShowCharacterScroll: each hides the other's pair and disables its own tab control, so a
// switch must change both.
void UIManager::ShowRoadScroll() {
    show(RoadScroll, RoadButtons);
    hide(CharacterScroll, CharacterButtons);
    setInteractable(BtnShopCar, true);
    setInteractable(BtnShopRoad, false);
}

// BackPressed also ends here. The tabs are left as they stand, since the next opening resets them.
void UIManager::CloseCharacterSelectionScene() {
    show(mainCanvas);
    hide(characterSelectionUI);
    show(MainButtons);
    setInteractable(BtnCar, true);
    Log::event({{"event", "screen"}, {"screen", "home"}});
}

}  // namespace zantiro
