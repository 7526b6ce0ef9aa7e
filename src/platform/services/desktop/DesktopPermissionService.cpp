/*
 * Answers every permission question with one flag fixed at construction; a request is only logged.
 */
#include "platform/services/desktop/DesktopPermissionService.h"

#include "platform/engine/Log.h"
#include "platform/files/Settings.h"

namespace zantiro {

bool DesktopPermissionService::grantedBySettings(const Settings& settings) {
    const std::string v = settings.getString("storagePermission");
    if (v != "granted" && v != "denied")
        Log::warning("settings: \"storagePermission\" is \"" + v + "\"; expected \"granted\" or \"denied\", using \"granted\"");
    // Only the exact word "denied" refuses. A value such as "Denied" gets the warning above and
    // still counts as granted.
    return v != "denied";
}

bool DesktopPermissionService::isGranted(const std::string& /*permission*/) const {
    return granted_;
}

void DesktopPermissionService::request(const std::string& permission) {
    Log::info("permission " + permission + (granted_ ? " is granted" : " is denied by the settings"));
}

}  // namespace zantiro
