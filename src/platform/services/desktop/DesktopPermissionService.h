// Permissions on a desktop: there is no runtime prompt, files are readable as the user is.
// Everything is granted unless the deployment says "denied" (which also lets a desktop build
// walk the refused path); asking changes nothing.
#pragma once

#include <string>

#include "platform/services/PermissionService.h"

namespace zantiro {

class Settings;

class DesktopPermissionService final : public PermissionService {
public:
    explicit DesktopPermissionService(bool granted) : granted_(granted) {}
    // From the settings value "storagePermission": "granted" (the default) or "denied".
    static bool grantedBySettings(const Settings& settings);

    bool isGranted(const std::string& permission) const override;
    void request(const std::string& permission) override;

private:
    bool granted_;
};

}  // namespace zantiro
