// A road item removal: an item more than 20 units behind the player goes and asks for the next
// road entry, whether or not a camera still sees it (items far to the side stay in view).
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class RemoveAfterUSe : public Component {
public:
    static constexpr float kBehind = 20;

    void LateUpdate() override;
};

}  // namespace zantiro
