/*
 * Reads, replaces and sets aside whole files with POSIX calls, reporting failure through the
 * return value and a text in error. A write fills a temporary file and renames it over the target,
 * so readers meet the old contents or the new, not a part. Reads go through openRegularFile, which
 * turns away pipes, devices and folders.
 */
#include "platform/files/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace zantiro {

namespace {

std::string errnoText(const char* what, const std::filesystem::path& p) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take only a part: if 4096 of 10000 bytes went out, the next round sends the
        // other 5904.
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string localStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error) {
    std::filesystem::path tmp = file;
    // Next to the target because rename works only within one file system; the process id keeps
    // two processes off each other's temporary file.
    tmp += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errnoText("cannot create", tmp);
        return false;
    }
    // fsync comes before the rename, so that a crash does not leave the name on data that never
    // reached the disk.
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    if (!ok) error = errnoText("cannot write", tmp);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errnoText("cannot write", tmp);
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errnoText("cannot replace", file);
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

std::filesystem::path moveAside(const std::filesystem::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + localStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    // rename() replaces an existing target, so find a free name first.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
        // When the stamped name is taken, as by a call in the same second, "-2" is tried, then
        // "-3".
        target = base + '-' + std::to_string(n);
    }
    if (::rename(file.c_str(), target.c_str()) != 0) {
        error = errnoText("cannot rename", file);
        return {};
    }
    return target;
}

int openRegularFile(const std::filesystem::path& file, std::string& error, bool* notRegular) {
    if (notRegular) *notRegular = false;
    // Without O_NONBLOCK, opening a pipe that has no writer would block; the flag is cleared once
    // the file proves regular.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errnoText("cannot open", file);
        return -1;
    }
    struct stat st {};
    // Tests the open descriptor, not the path, so the file checked is the one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read " + file.string() + ": not a regular file";
        if (notRegular) *notRegular = true;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool readFile(const std::filesystem::path& file, std::string& contents, std::string& error) {
    const int fd = openRegularFile(file, error);
    if (fd < 0) return false;
    // Filled here first, so contents stays as it was when a read fails.
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("cannot read", file);
            ::close(fd);
            return false;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    contents = std::move(data);
    return true;
}

}  // namespace zantiro
