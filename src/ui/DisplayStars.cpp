#include "ui/DisplayStars.h"

#include "core/Platform.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

void DisplayStars::Fill() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    const int level = ui->StoreLevel;
    for (size_t i = 0; i < levelsTypes.size(); ++i) {
        Button* slot = levelsTypes[i].get();
        if (!slot || !slot->gameObject().activeSelf()) continue;
        Ref<Label> price = i < coinText.size() ? coinText[i] : Ref<Label>();
        hide(price);
        Transform& t = slot->transform();
        auto part = [&](const char* name) {
            Transform* c = t.Find(name);
            if (!c) Log::error("level-type slot '" + slot->gameObject().name() + "': no child \"" + name + "\"");
            return c ? Ref<SceneObject>(&c->gameObject()) : Ref<SceneObject>();
        };
        TypeDispStars1 = part("Star_1");
        TypeDispStars2 = part("Star_2");
        TypeDispStars3 = part("Star_3");
        play = part("BtnPlay");
        video = part("BtnVideo");
        coin = part("BtnCoin");
        hide(TypeDispStars1, TypeDispStars2, TypeDispStars3, play, video, coin);
        const int type = static_cast<int>(i) + 2;
        switch (Prefs().GetInt(UIManager::lockKey(level, type), 0)) {
            case 0: show(play); break;
            case 1: show(video); break;
            case 2:
                show(coin, price);
                if (Label* l = price.get()) l->setText(NumberFormat::current().integer(Prefs().GetInt(UIManager::priceKey(level, type), 0)));
                break;
            default: break;
        }
        switch (Prefs().GetInt(UIManager::starKey(level, type), 0)) {
            case 3: show(TypeDispStars3); [[fallthrough]];
            case 2: show(TypeDispStars2); [[fallthrough]];
            case 1: show(TypeDispStars1); break;
            default: break;
        }
    }
}

}  // namespace zantiro
