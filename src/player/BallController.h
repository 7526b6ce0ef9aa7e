// On a collectible: once the player is more than 10 units past it, it goes and asks for the next
// road entry; a collectible of the current colour that goes this way breaks the perfect streak.
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class BallController : public Component {
public:
    static constexpr float kPassedBy = 10;

    void FixedUpdate() override;
};

}  // namespace zantiro
