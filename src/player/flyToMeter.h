// The coin pick-up effect: flies from the pick-up to high above the road ahead of the player
// while shrinking, then removes itself.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace zantiro {

class flyToMeter : public Component {
public:
    static constexpr float kFlightSeconds = 0.3f;
    static constexpr float kAhead = 40;

    Vec3 targetPosition{0, 40, 0};  // its z is replaced on start

    void Start() override;
    void GameOver();  // the flight's end
};

}  // namespace zantiro
