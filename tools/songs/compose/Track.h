#pragma once

namespace zantiro::songs {

// One part of the arrangement; each is one sound in the mix.
enum class Track { Kick, Snare, Clap, HatClosed, HatOpen, Crash, Tom, Shaker, Riser, Bass, Pad, Keys, Arp, Lead, Harmony, Count };

inline constexpr int kTrackCount = static_cast<int>(Track::Count);

const char* trackName(Track track);

}  // namespace zantiro::songs
