#include "platform/files/desktop/DesktopStoragePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/engine/Log.h"

namespace zantiro {

namespace {

// Made absolute once, here: the song cache turns paths into file URLs, and a path relative to
// the working folder would name another file there.
std::filesystem::path absolutePath(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path a = std::filesystem::absolute(p, ec);
    return (ec ? p : a).lexically_normal();
}

}  // namespace

DesktopStoragePaths::DesktopStoragePaths(std::filesystem::path dataDir, std::string storageRoot)
    : dataDir_(absolutePath(dataDir.empty() ? defaultDataFolder() : std::move(dataDir))),
      storageRoot_(normalise(storageRoot.empty() ? homeFolder() : storageRoot)) {
    // lexically_normal keeps a trailing separator as an empty last element.
    if (!dataDir_.has_filename() && dataDir_.has_parent_path() && dataDir_ != dataDir_.root_path())
        dataDir_ = dataDir_.parent_path();
}

std::filesystem::path DesktopStoragePaths::dataFolder() {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec && !reported_) {
        reported_ = true;
        Log::error("cannot create the data folder " + dataDir_.string() + ": " + ec.message());
    }
    return dataDir_;
}

std::string DesktopStoragePaths::homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::filesystem::path DesktopStoragePaths::defaultDataFolder() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "zantiro";
    }
    return std::filesystem::path(homeFolder()) / ".local" / "share" / "zantiro";
}

}  // namespace zantiro
