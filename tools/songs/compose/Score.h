// Every note of a song, per track, in song time.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "songs/compose/NoteEvent.h"
#include "songs/compose/Track.h"

namespace zantiro::songs {

struct Score {
    std::array<std::vector<NoteEvent>, kTrackCount> tracks;

    std::vector<NoteEvent>& operator[](Track t) { return tracks[static_cast<size_t>(t)]; }
    const std::vector<NoteEvent>& operator[](Track t) const { return tracks[static_cast<size_t>(t)]; }
    size_t noteCount() const {
        size_t n = 0;
        for (const auto& t : tracks) n += t.size();
        return n;
    }
};

}  // namespace zantiro::songs
