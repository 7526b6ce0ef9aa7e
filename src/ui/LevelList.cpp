// The interface manager's level list, the coin-lock answer and the way out of the how-to-play
// panel.
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

void UIManager::ShowLevelList() {
    layout(Screen::LevelList);
    Log::event({{"event", "screen"}, {"screen", "level_list"}});
}

void UIManager::HideLevelList() {
    layout(Screen::Home);
    logHome();
}

void UIManager::showNotEnoughCoins(int price) {
    if (NotEnoughCoinsText)
        NotEnoughCoinsText->setText(FillIn(MultiLanguageText::Text("notenoughcoins"), {NumberFormat::current().integer(price)}));
    show(NotEnoughCoins);
    CancelInvoke(&UIManager::HideNotEnoughCoins);
    Invoke(&UIManager::HideNotEnoughCoins, kNotEnoughCoinsSeconds);
    Log::event({{"event", "not_enough_coins"}, {"price", price}});
}

void UIManager::HideNotEnoughCoins() { hide(NotEnoughCoins); }

// The panel closes on a tap (its own control) and on the keys a keyboard or gamepad player
// would press: submit (Return, Space, gamepad A) or back (Escape, gamepad B).
void UIManager::closeHowToPlayByKey() {
    const Input* in = engine().services().input;
    if (in && (in->GetKeyDown(Key::Return) || in->GetKeyDown(Key::Space) || in->GetKeyDown(Key::Escape)))
        hideHowToPlay();
}

void UIManager::raiseGameOptions() {
    SceneObject* options = GameOptions.get();
    SceneObject* over = GameOverUI.get();
    if (!options || !over || options->transform().parent() != over->transform().parent()) return;
    if (options->transform().siblingIndex() < over->transform().siblingIndex()) options->transform().SetAsLastSibling();
}

}  // namespace zantiro
