// The song a run loads, as the song source takes it, built with the run's set-up as the run
// begins: a built-in level's file in the song cache (else downloaded from the song server after
// the connectivity probe) with its shipped rhythm, or the player's own song in its level type's
// slot with the analysis cache and the analyser. A level whose own data gives no song is refused
// here with the reason, before anything is fetched.
#pragma once

#include <string>

#include "run/RunSetup.h"
#include "run/SongSource.h"

namespace zantiro {

class PlayerController;

// `levels`: the scene's level list (song files, shipped rhythm) and the analyser.
SongSource::Request songRequest(const RunSetup& run, const PlayerController& levels);

// The song server's address + PlayerController::kSongPath, from the "songServer" setting.
std::string songBaseUrl();

}  // namespace zantiro
