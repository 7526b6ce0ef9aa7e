// The data folder's layout: the stores (preferences, leaderboards, notifications, analytics) at
// its top, each cache in a folder of its own (songs/, rhythm-cache/), so that no name that comes
// from outside - a level's song file, a download - can ever stand for a store.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zantiro {

class DataFolder {
public:
    static std::filesystem::path songs(const std::filesystem::path& data) { return data / "songs"; }
    static std::filesystem::path rhythmCache(const std::filesystem::path& data) { return data / "rhythm-cache"; }

    // A cached song's name: a plain file name (no folder, not hidden, no control characters)
    // ending in an audio extension the decoders read (.mp3, .ogg, .opus, .flac, .wav, .m4a, .aac).
    static bool isSongFileName(const std::string& name);

    // Moves songs cached at the data folder's top (the layout before songs/) into songs/, once:
    // regular files with an audio extension. A name songs/ already holds stays where it is, so
    // nothing is overwritten. Returns the names moved; never throws.
    static std::vector<std::string> migrate(const std::filesystem::path& data);
};

}  // namespace zantiro
