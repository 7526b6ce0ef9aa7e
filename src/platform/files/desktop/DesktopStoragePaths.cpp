#include "platform/files/desktop/DesktopStoragePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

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

std::string defaultStorageRoot() {
    std::string music = DesktopStoragePaths::musicFolder();
    return music.empty() ? DesktopStoragePaths::homeFolder() : music;
}

std::string userName() {
    if (const char* u = std::getenv("USER"); u && *u) return u;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}

}  // namespace

DesktopStoragePaths::DesktopStoragePaths(std::filesystem::path dataDir, std::string storageRoot)
    : dataDir_(absolutePath(dataDir.empty() ? defaultDataFolder() : std::move(dataDir))),
      storageRoot_(normalise(storageRoot.empty() ? defaultStorageRoot() : storageRoot)) {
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

std::vector<std::string> DesktopStoragePaths::roots() {
    std::vector<std::string> out{"/"};
    const std::string user = userName();
    if (user.empty() || user.find('/') != std::string::npos) return out;
    for (const std::string& base : {"/media/" + user, "/run/media/" + user}) {
        Listing l = subdirectories(base);  // absent on most machines: no error worth a word
        for (std::string& p : l.paths) out.push_back(std::move(p));
    }
    return out;
}

std::string DesktopStoragePaths::homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string DesktopStoragePaths::musicFolder() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config = xdg;
    else config = std::filesystem::path(homeFolder()) / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    const std::string home = normalise(homeFolder());
    std::string line, value;
    // Lines look like XDG_MUSIC_DIR="$HOME/Music"; only $HOME is expanded, as xdg-user-dir does.
    while (std::getline(in, line)) {
        const std::string key = "XDG_MUSIC_DIR=";
        size_t k = line.find_first_not_of(" \t");
        if (k == std::string::npos || line.compare(k, key.size(), key) != 0) continue;
        value = line.substr(k + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    }
    if (value.empty() || value[0] != '/') return {};
    value = normalise(value);
    std::error_code ec;
    // user-dirs treats a folder set to $HOME itself as switched off.
    if (value == home || !std::filesystem::is_directory(value, ec)) return {};
    return value;
}

std::filesystem::path DesktopStoragePaths::defaultDataFolder() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "zantiro";
    }
    return std::filesystem::path(homeFolder()) / ".local" / "share" / "zantiro";
}

}  // namespace zantiro
