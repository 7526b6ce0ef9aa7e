// Where the program's read-only data lives, found from the executable's own location, so the
// build tree, an installed tree (`cmake --install build --prefix DIR`) and the Debian package
// run from any working folder, wherever they were built:
//   <folder of the executable>/assets and /songs                 the build tree
//   <folder of the executable>/<ZANTIRO_DATA_FROM_BIN>/assets ... an install prefix
//                                                                (bin/../share/zantiro)
// The player's own data (preference store, song cache) is elsewhere: the XDG data folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zantiro {

struct InstallPaths {
    std::filesystem::path assets;  // scenes, levels, rhythm data, interface images
    std::filesystem::path songs;   // the built-in songs the embedded song server serves; may be empty

    // Looks beside `executable` (default: this process's) in the order above. `assets` is empty
    // when no candidate holds the scenes; `searched` then lists where it looked.
    static InstallPaths find(std::vector<std::filesystem::path>* searched = nullptr,
                             const std::filesystem::path& executable = {});
    static std::filesystem::path executablePath();
};

}  // namespace zantiro
