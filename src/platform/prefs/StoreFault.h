// Why a store cannot write its file just now; shared by every store the game keeps in the data
// folder, so the player is told of each the same way.
#pragma once

namespace zantiro {

// While DiskFull, ReadOnly or Failed, what is set is kept in memory (read back as set) and
// written by the first write or retry the file takes again.
// Unopened: the file could not be opened at start; this session keeps nothing.
enum class StoreFault { None, DiskFull, ReadOnly, Failed, Unopened };

// A cache (a downloaded song, an analysed rhythm) that could not be written: the song plays from
// memory and is fetched or analysed again next time. Counted for the player's notice.
struct CacheWrites {
    // `text`: what the player is told (a text key that lives as long as the program).
    static void failed(const char* text = "cachenotkept");
    static int failures();
    static const char* lastText();  // of the latest failure
};

}  // namespace zantiro
