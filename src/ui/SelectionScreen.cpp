// The garage: the vehicle and road selection screen with its two tabs, over the home screen.
#include "platform/engine/Log.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

void UIManager::ShowCharacterSelectionScene() {
    layout(Screen::Garage);
    ShowCharacterScroll();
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

void UIManager::CloseCharacterSelectionScene() {
    layout(Screen::Home);
    logHome();
}

}  // namespace zantiro
