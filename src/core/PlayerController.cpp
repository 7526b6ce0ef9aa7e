/*
 * Passes the engine's callbacks to the road, song and vehicle helpers, and on death stops the
 * controller's routines before PlayerDied is raised.
 */
#include "core/PlayerController.h"

namespace zantiro {

void PlayerController::Die() {
    StopAllRoutines();
    PlayerDied();
}

void PlayerController::Awake() {
    awakeRoad();
    awakeSong();
}

void PlayerController::Start() { startRoad(); }

void PlayerController::Update() {
    updateVehicles();
    source_.watch();
}

void PlayerController::OnEnable() { enableSong(); }

void PlayerController::OnDisable() { disableSong(); }

void PlayerController::OnApplicationPause(bool paused) { pauseSong(paused); }

}  // namespace zantiro
