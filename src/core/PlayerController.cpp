#include "core/PlayerController.h"

namespace zantiro {

void PlayerController::Die() {
    StopAllRoutines();
    PlayerDied();
}

void PlayerController::Awake() { awakeRoad(); }

void PlayerController::Start() { startRoad(); }

}  // namespace zantiro
