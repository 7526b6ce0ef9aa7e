// Imports the player's own audio file: decodes it on a worker thread while the main thread
// polls done / error / progress each frame. Starting a new import abandons the running one,
// whose result is never reported. The clip comes with the SHA-256 of the file's bytes, its
// title and artist (tags, else the file name without its extension as the title) and its
// acoustic fingerprint, as far as the readers handed over at start can tell.
//
// A song imported before needs no whole decode: the file is hashed first, and when the program
// knows those bytes (their analysis and fingerprint are kept) an MP3 that can stream is done once
// its first kLeadSeconds are decoded, with the fingerprint kept from before; the rest decodes into
// the same clip on the import's thread, whatever happens to the import from then on.
//
// A file can make a library call spin or block for ever (a malformed header, a pipe swapped in
// for the file): an import that reports no progress for stallSeconds, or runs past
// deadlineSeconds, fails ("made no progress") and its worker is abandoned, so neither the
// player nor quitting waits for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Worker.h"

namespace zantiro {

class TagReader;
class Fingerprinter;

class AudioImporter {
public:
    // A longer song is refused ("too long"): a road of more than a quarter hour is not a level,
    // and the decoded samples of a long recording would not fit in a phone's memory.
    static constexpr double kMaxSongSeconds = 15 * 60;
    // The program's readers (null: none). Set once before the first import; they must live
    // as long as any import.
    static void setReaders(TagReader* tags, Fingerprinter* fingerprints);

    struct Limits {
        double stallSeconds = 5;      // longest time without progress (new frames, hashed bytes)
        double deadlineSeconds = 180;  // longest whole import (a 15-minute song takes a few seconds)
    };

    static constexpr double kLeadSeconds = 5;
    // What the program keeps of songs imported before, asked from the import's thread with the
    // file's SHA-256: true when the song needs no whole decode to start (its analysis is kept),
    // with the fingerprint kept for it (empty: none kept). Called from one import at a time.
    using KnownSongs = std::function<bool(const std::string& digest, std::vector<uint32_t>& fingerprint)>;

    AudioImporter() = default;
    ~AudioImporter();  // abandons a running import; waits at most Worker::kReleaseSeconds
    void setLimits(const Limits& limits) { limits_ = limits; }
    // For the imports started from now on (null: every import decodes its whole file).
    void setKnownSongs(KnownSongs known) { known_ = std::move(known); }
    AudioImporter(const AudioImporter&) = delete;
    AudioImporter& operator=(const AudioImporter&) = delete;

    // Returns at once; the flags below describe this import from now on.
    void start(const std::filesystem::path& file);
    // Abandons the running import (its result is never reported); the flags read as idle.
    void cancel();

    // Each of these also runs the watchdog: a stalled import reads as failed from then on.
    bool done() const;     // the clip is complete
    bool error() const;    // the import failed
    std::string errorText() const;
    float progress() const;  // share done, 0..1
    ClipPtr clip() const;    // the decoded clip once done, else null
    // Waits until no decode is running, abandoned ones included, for at most `seconds` (tests).
    // True when none is left.
    bool waitIdle(double seconds = 60);

private:
    struct Job;
    void watch() const;
    void reapFinished();

    Limits limits_;
    KnownSongs known_;
    std::shared_ptr<Job> current_;  // the import whose results count
    mutable std::vector<Worker> workers_;  // the current one and abandoned ones winding down
};

}  // namespace zantiro
