// A countdown before the vehicles appear: when it runs out it hides itself and asks the run
// controller for the vehicles, once.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class Label;
class PlayerController;

class StartGame : public Component {
public:
    float timeLeft = 3;  // seconds of game time
    Ref<Label> startText;
    Ref<PlayerController> playerController;

    void Update() override;

private:
    bool carsLoaded_ = false;
};

}  // namespace zantiro
