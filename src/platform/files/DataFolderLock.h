// One writer per data folder: an advisory lock (flock) on "instance.lock" in it, held for as long
// as the object lives. A second game started on the same folder finds it taken and must not open
// the stores: two writers each keep their own view of the coins and the last to write wins. The
// lock goes with the process, so a killed game never leaves the folder locked. A folder the game
// cannot write is not locked: nothing writes to it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zantiro {

class DataFolderLock {
public:
    struct Refusal {
        bool held = false;     // another process holds the lock (else the file could not be used)
        long holderPid = 0;    // what the holder wrote, 0 when unknown
        std::string error;     // in words
    };

    // The lock, or null with `refusal` set.
    static std::unique_ptr<DataFolderLock> acquire(const std::filesystem::path& dataFolder, Refusal& refusal);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    static constexpr const char* kFileName = "instance.lock";

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;  // -1: a folder the game cannot write
};

}  // namespace zantiro
