/*
 * Switches the time scale between 0 and 1 and sets the matching flag.
 */
#include "player/PauseGame.h"

#include "platform/engine/Time.h"

namespace zantiro {

void PauseGame::pause() {
    IsGamePaused = true;
    Time::setTimeScale(0);
}

void PauseGame::resume() {
    IsGamePaused = false;
    Time::setTimeScale(1);
}

}  // namespace zantiro
