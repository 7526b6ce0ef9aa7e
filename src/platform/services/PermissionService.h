// Runtime permissions: whether the player has granted one, and asking for it. Asking shows the
// system's prompt where there is one and returns at once; the answer is read by a later
// isGranted(), never waited for.
#pragma once

#include <string>

namespace zantiro {

class PermissionService {
public:
    // The permission that guards reading the player's own audio files.
    static constexpr const char* kReadStorage = "android.permission.READ_EXTERNAL_STORAGE";

    virtual ~PermissionService() = default;
    virtual bool isGranted(const std::string& permission) const = 0;
    virtual void request(const std::string& permission) = 0;
};

}  // namespace zantiro
