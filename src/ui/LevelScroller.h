// The level list's single holder (the newest wins), and `Levels`, an unlock record keyed by name.
// Neither changes what the list shows; both are there for controls to use.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace zantiro {

class LevelScroller : public Component, public NewestWins<LevelScroller> {
public:
    Ref<Label> Title, LblEquipped, totalCoins, priceText;
    Ref<Image> priceImg;
    Ref<Button> selectButon, unlockButton, lockButton;
    Color lockColor{0, 0, 0, 1};
    int currentLevel = 0;  // read on start

    void Awake() override { claimInstance(); }
    void Start() override;
    void UnlockLevel() {}
    void SelectCharacter() {}
};

class Levels : public Component {
public:
    std::string LevelName;
    bool isFree = false;

    void Awake() override;
    bool IsUnlocked() const;
    bool Unlock();
};

}  // namespace zantiro
