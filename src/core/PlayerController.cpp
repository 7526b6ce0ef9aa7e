#include "core/PlayerController.h"

namespace zantiro {

void PlayerController::Die() {
    StopAllRoutines();
    PlayerDied();
}

}  // namespace zantiro
