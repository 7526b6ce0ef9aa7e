/*
 * Finds the data folders by starting from the executable's path and taking the first of two
 * candidate roots that holds assets/scenes/Main.json.
 */
#include "app/InstallPaths.h"

#include <system_error>

#ifndef ZANTIRO_DATA_FROM_BIN
#define ZANTIRO_DATA_FROM_BIN "../share/zantiro"
#endif

namespace zantiro {

std::filesystem::path InstallPaths::executablePath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

InstallPaths InstallPaths::find(std::vector<std::filesystem::path>* searched, const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    InstallPaths out;
    const fs::path exe = executable.empty() ? executablePath() : executable;
    if (exe.empty()) return out;
    const fs::path bin = exe.parent_path();
    // With the default setting, /usr/bin gives /usr/share/zantiro as second root: lexically_normal
    // folds the ".." away without touching the disk.
    for (const fs::path& root : {bin, (bin / ZANTIRO_DATA_FROM_BIN).lexically_normal()}) {
        std::error_code ec;
        if (searched) searched->push_back(root / "assets");
        if (!fs::is_regular_file(root / "assets" / "scenes" / "Main.json", ec)) continue;
        out.assets = root / "assets";
        // Songs are taken only from the root that had the assets.
        if (fs::is_directory(root / "songs", ec)) out.songs = root / "songs";
        return out;
    }
    return out;
}

}  // namespace zantiro
