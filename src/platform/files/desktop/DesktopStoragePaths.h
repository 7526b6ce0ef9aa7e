// Storage paths on a desktop: the data folder under the XDG data home; the storage root is the
// player's music folder (XDG_MUSIC_DIR of user-dirs.dirs, as `xdg-user-dir MUSIC` reports it)
// when it exists, else the home folder; the roots are "/" and the mounted media folders. The
// data folder and storage root are overridable (--data-dir, the "storageRoot" setting). The data
// folder is made absolute once, at construction, whatever the working folder becomes later.
#pragma once

#include "platform/files/StoragePaths.h"

namespace zantiro {

class DesktopStoragePaths final : public StoragePaths {
public:
    // Empty arguments take the defaults from the environment.
    explicit DesktopStoragePaths(std::filesystem::path dataDir = {}, std::string storageRoot = {});

    std::filesystem::path dataFolder() override;
    std::string storageRoot() override { return storageRoot_; }
    // "/" then the folders under /media/$USER and /run/media/$USER (removable drives).
    std::vector<std::string> roots() override;

    // $XDG_DATA_HOME/zantiro (when absolute), else $HOME/.local/share/zantiro.
    static std::filesystem::path defaultDataFolder();
    static std::string homeFolder();
    // XDG_MUSIC_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs) when it
    // names an existing folder other than the home folder itself; else "".
    static std::string musicFolder();

private:
    std::filesystem::path dataDir_;
    std::string storageRoot_;
    bool reported_ = false;
};

}  // namespace zantiro
