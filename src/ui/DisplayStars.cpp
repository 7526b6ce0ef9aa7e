/*
 * Matches each active slot of the level-type panel to the stored record of its type, looking its
 * parts up by child name. Each slot is first cleared and then shown again from its record, so
 * nothing stays from a level chosen earlier.
 */
#include "ui/DisplayStars.h"

#include "core/LevelRecords.h"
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
        // coinText may be shorter than levelsTypes; such a slot has no price label.
        Ref<Label> price = i < coinText.size() ? coinText[i] : Ref<Label>();
        hide(price);
        Transform& t = slot->transform();
        // A missing child is logged and gives an empty Ref, so the other parts are still filled.
        auto part = [&](const char* name) {
            Transform* c = t.Find(name);
            if (!c) Log::error("level-type slot '" + slot->gameObject().name() + "': no child \"" + name + "\"");
            return c ? Ref<SceneObject>(&c->gameObject()) : Ref<SceneObject>();
        };
        // These members are reused for each slot; after the loop they refer to the last active
        // one.
        TypeDispStars1 = part("Star_1");
        TypeDispStars2 = part("Star_2");
        TypeDispStars3 = part("Star_3");
        play = part("BtnPlay");
        video = part("BtnVideo");
        coin = part("BtnCoin");
        hide(TypeDispStars1, TypeDispStars2, TypeDispStars3, play, video, coin);
        // The same reading as the level list's type badges.
        const LevelRecords::Type r = LevelRecords::type(level, static_cast<int>(i) + 2);
        switch (r.lock) {
            case LevelRecords::Lock::Open: show(play); break;
            case LevelRecords::Lock::Video: show(video); break;
            case LevelRecords::Lock::Coins:
                show(coin, price);
                if (Label* l = price.get()) l->setText(NumberFormat::current().integer(r.price));
                break;
        }
        // The tests add up: two stars show Star_1 and Star_2.
        if (r.stars >= 1) show(TypeDispStars1);
        if (r.stars >= 2) show(TypeDispStars2);
        if (r.stars >= 3) show(TypeDispStars3);
    }
}

}  // namespace zantiro
