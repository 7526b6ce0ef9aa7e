#include "platform/files/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zantiro {

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const std::filesystem::path& dataFolder, Refusal& refusal) {
    refusal = {};
    const std::filesystem::path file = dataFolder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder the game cannot write: its stores run in memory and write nothing here, so there
    // is no writer to keep out (and a lock file's note of its holder could not be kept current).
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    if (fd < 0) {
        refusal.error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK) {
            refusal.held = true;
            char text[32] = {};
            if (::pread(fd, text, sizeof text - 1, 0) > 0) refusal.holderPid = std::strtol(text, nullptr, 10);
            refusal.error = "another game is running on " + dataFolder.string() +
                            (refusal.holderPid > 0 ? " (process " + std::to_string(refusal.holderPid) + ")" : "");
        } else {
            refusal.error = "cannot lock " + file.string() + ": " + std::strerror(e);
        }
        ::close(fd);
        return nullptr;
    }
    // Who holds it, for the second game's message (and to be brought forward by it).
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds without the note.
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace zantiro
