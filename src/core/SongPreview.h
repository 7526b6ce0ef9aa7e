// A built-in level's song heard before its run: streamed from the song server into memory (never
// kept in the song cache, so every preview fetches afresh) and played once as menu music in the
// Easybackground slot. The run controller's PlayLevelSong control and the level list's previews
// both play it this way.
#pragma once

#include <functional>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Routine.h"

namespace zantiro {

class PlayerController;

// Streams `songs.Songname[no]`; `fetched` hears the share fetched so far each frame of the
// download. Ends with the clip playing and in `*played` (when given), or with the reason in the
// log and `*played` null. The controller is read before the routine first waits, never after.
Routine streamSongPreview(const PlayerController& songs, int no, std::function<void(float)> fetched = {},
                          ClipPtr* played = nullptr);

}  // namespace zantiro
