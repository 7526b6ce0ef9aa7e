// Rhythm data of the player's own songs, kept in the data folder so a song imported again skips
// the analysis. An entry is keyed by the SHA-256 of the song file's bytes and the analyser's
// version (a hash of the analyser's sources, so any change to it invalidates old entries).
// Entries are written to a temporary name and renamed; a damaged one is removed (the caller
// analyses again); past the bounds the least recently used entries go. An entry that parses but
// could not be played (a tempo no song has, more onsets than a song can hold, a file far larger
// than any song's data) counts as damaged: it would otherwise be used again every time.
// Beside an entry the song's acoustic fingerprint can be kept ("<digest>.print"), so that an
// import of the same bytes need not decode the whole file to print it again; it goes with its
// entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/rhythm/RhythmData.h"

namespace zantiro {

class RhythmCache {
public:
    static constexpr long long kMaxBytes = 500LL * 1024 * 1024;
    static constexpr int kMaxEntries = 1000;
    // What a song's rhythm can hold: tempi listeners tap, and per second of audio at most this
    // many onsets and beats (300 BPM is 5 beats a second).
    static constexpr double kMinBpm = 30, kMaxBpm = 300;
    static constexpr double kMaxOnsetsPerSecond = 25, kMaxBeatsPerSecond = 10;

    explicit RhythmCache(std::filesystem::path folder, long long maxBytes = kMaxBytes, int maxEntries = kMaxEntries);

    static const char* analyzerVersion();
    // The entry's file for a song digest (64 hex digits).
    std::filesystem::path entryFile(const std::string& digest) const;

    // Null on a miss. A damaged entry, or one that does not fit a song of `songSeconds`, is
    // removed (and `damaged` set).
    std::shared_ptr<const RhythmData> load(const std::string& digest, double songSeconds, bool* damaged = nullptr);
    // Why `data` cannot be the rhythm of a song of `songSeconds` ("" when it can): both tracks
    // present and not empty, tempi in kMinBpm..kMaxBpm, times (and the loudness track, when there
    // is one) within the song, no more features than the per-second bounds allow.
    static std::string implausible(const RhythmData& data, double songSeconds);
    // The largest entry file a song of `songSeconds` can have; a larger one is not even read.
    static long long maxEntryBytes(double songSeconds);
    // Removes temporary files a killed writer left ("<entry>.tmp-<pid>"); returns their names.
    std::vector<std::string> removeTemporaryFiles();
    // False with `error` set when it cannot be written; then drops entries past the bounds.
    bool store(const std::string& digest, const RhythmData& data, std::string& error);

    // The fingerprint kept beside the song's entry; false when the entry or its print is missing
    // or the print is damaged. An empty print is kept as such (no fingerprinter made one).
    bool fingerprint(const std::string& digest, std::vector<uint32_t>& print) const;
    // Only beside an entry that is there; false with `error` set otherwise.
    bool storeFingerprint(const std::string& digest, const std::vector<uint32_t>& print, std::string& error);

private:
    void trim();

    std::filesystem::path folder_;
    long long maxBytes_;
    int maxEntries_;
};

}  // namespace zantiro
