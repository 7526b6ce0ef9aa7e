// Storage paths on a desktop: the data folder under the XDG data home, the storage root in the
// home folder, both overridable (--data-dir, the "storageRoot" setting). The data folder is made
// absolute once, at construction, whatever the working folder becomes later.
#pragma once

#include "platform/files/StoragePaths.h"

namespace zantiro {

class DesktopStoragePaths final : public StoragePaths {
public:
    // Empty arguments take the defaults from the environment.
    explicit DesktopStoragePaths(std::filesystem::path dataDir = {}, std::string storageRoot = {});

    std::filesystem::path dataFolder() override;
    std::string storageRoot() override { return storageRoot_; }

    // $XDG_DATA_HOME/zantiro (when absolute), else $HOME/.local/share/zantiro.
    static std::filesystem::path defaultDataFolder();
    static std::string homeFolder();

private:
    std::filesystem::path dataDir_;
    std::string storageRoot_;
    bool reported_ = false;
};

}  // namespace zantiro
