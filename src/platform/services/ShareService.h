// Sharing a text and opening outside pages. A device with a share sheet shows it; a desktop
// copies the text to the clipboard instead and says so, so the game can tell the player.
#pragma once

#include <string>

namespace zantiro {

enum class ShareOutcome { Shown, Copied, Failed };

// The app store a build is distributed through; it decides which store pages apply.
enum class StoreFamily { None, Android, Ios };

class ShareService {
public:
    virtual ~ShareService() = default;
    virtual ShareOutcome shareText(const std::string& text) = 0;
    // false when the page could not be handed to the system's browser.
    virtual bool openUrl(const std::string& url) = 0;
    virtual StoreFamily storeFamily() const = 0;
};

}  // namespace zantiro
