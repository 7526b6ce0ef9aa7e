#include "core/PlayerController.h"

namespace zantiro {

void PlayerController::Die() {
    StopAllRoutines();
    PlayerDied();
}

void PlayerController::Awake() { awakeRoad(); }

void PlayerController::Start() { startRoad(); }

void PlayerController::Update() {
    updateVehicles();
    watchSongStream();
}

void PlayerController::OnEnable() { enableSong(); }

void PlayerController::OnDisable() { disableSong(); }

void PlayerController::OnApplicationPause(bool paused) { pauseSong(paused); }

}  // namespace zantiro
