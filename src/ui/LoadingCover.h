// The loading cover's words: why a song cannot play, in the player's language.
#pragma once

#include <string>

#include "run/SongSource.h"

namespace zantiro {

// The reason in words; a status above 0 is added as "(HTTP n)", which reads the same everywhere.
std::string songFailureText(SongFailure failure, int httpStatus = 0);

}  // namespace zantiro
