// The level-type panel's filler: each time the panel is shown, every active slot shows the lock
// state of its level type for the chosen level (open: "BtnPlay", video: "BtnVideo", coins:
// "BtnCoin" and the price) and the stars reached in that type. Slot i stands for level type i + 2;
// an inactive slot is left exactly as it is.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace zantiro {

class DisplayStars : public Component {
public:
    std::vector<Ref<Button>> levelsTypes;
    std::vector<Ref<Label>> coinText;
    Ref<SceneObject> TypeDispStars1, TypeDispStars2, TypeDispStars3;
    Ref<SceneObject> play, video, coin;

    void OnEnable() override { Fill(); }
    void Fill();
};

}  // namespace zantiro
