// Rhythm data of the player's own songs, kept in the data folder so a song imported again skips
// the analysis. An entry is keyed by the SHA-256 of the song file's bytes and the analyser's
// version (a hash of the analyser's sources, so any change to it invalidates old entries).
// Entries are written to a temporary name and renamed; a damaged one is removed (the caller
// analyses again); past the bounds the least recently used entries go.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/rhythm/RhythmData.h"

namespace zantiro {

class RhythmCache {
public:
    static constexpr long long kMaxBytes = 500LL * 1024 * 1024;
    static constexpr int kMaxEntries = 1000;

    explicit RhythmCache(std::filesystem::path folder, long long maxBytes = kMaxBytes, int maxEntries = kMaxEntries);

    static const char* analyzerVersion();
    // The entry's file for a song digest (64 hex digits).
    std::filesystem::path entryFile(const std::string& digest) const;

    // Null on a miss. A damaged entry is removed (and `damaged` set).
    std::shared_ptr<const RhythmData> load(const std::string& digest, bool* damaged = nullptr);
    // False with `error` set when it cannot be written; then drops entries past the bounds.
    bool store(const std::string& digest, const RhythmData& data, std::string& error);

private:
    void trim();

    std::filesystem::path folder_;
    long long maxBytes_;
    int maxEntries_;
};

}  // namespace zantiro
