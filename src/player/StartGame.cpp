#include "player/StartGame.h"

#include <cmath>
#include <string>

#include "core/PlayerController.h"
#include "platform/engine/Time.h"
#include "platform/ui/Label.h"

namespace zantiro {

void StartGame::Update() {
    timeLeft -= Time::deltaTime();
    if (Label* label = startText.get()) {
        // The label is hidden on every tick; the text is kept for a scene that shows it.
        label->setText(static_cast<int>(timeLeft) == 0 ? std::string("Go!!")
                                                        : std::to_string(static_cast<int>(std::lround(timeLeft))));
        label->gameObject().SetActive(false);
    }
    if (timeLeft < 0 && !carsLoaded_) {
        carsLoaded_ = true;
        gameObject().SetActive(false);
        if (PlayerController* pc = playerController.get()) pc->LoadCars();
    }
}

}  // namespace zantiro
