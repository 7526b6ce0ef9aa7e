// Imports the player's own audio file: decodes it on a worker thread while the main thread
// polls done / error / progress each frame. Starting a new import abandons the running one,
// whose result is never reported. The clip comes with the SHA-256 of the file's bytes, its
// title and artist (tags, else the file name without its extension as the title) and its
// acoustic fingerprint, as far as the readers handed over at start can tell.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"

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

    AudioImporter() = default;
    ~AudioImporter();  // abandons a running import and waits for its thread
    AudioImporter(const AudioImporter&) = delete;
    AudioImporter& operator=(const AudioImporter&) = delete;

    // Returns at once; the flags below describe this import from now on.
    void start(const std::filesystem::path& file);
    // Abandons the running import (its result is never reported); the flags read as idle.
    void cancel();

    bool done() const;     // the clip is complete
    bool error() const;    // the import failed
    std::string errorText() const;
    float progress() const;  // share done, 0..1
    ClipPtr clip() const;    // the decoded clip once done, else null
    // Blocks until no decode is running, abandoned ones included (tests, shutdown).
    void waitIdle();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> finished;  // written under mutex_
    };
    void run(const std::filesystem::path& file, unsigned generation, const std::shared_ptr<bool>& finished);
    void joinFinished();

    mutable std::mutex mutex_;
    unsigned generation_ = 0;  // the import whose results count
    bool done_ = false;
    bool error_ = false;
    std::string errorText_;
    float progress_ = 0;
    ClipPtr clip_;
    std::vector<Worker> workers_;  // touched only by the owning thread
};

}  // namespace zantiro
