/*
 * Passes sharing and page opening to SDL, turning its non-zero error codes into a logged warning
 * and a failure result for the caller.
 */
#include "platform/services/sdl/SdlShareService.h"

#include <SDL.h>

#include "platform/engine/Log.h"

namespace zantiro {

ShareOutcome SdlShareService::shareText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::warning(std::string("share: cannot copy to the clipboard (") + SDL_GetError() + ")");
        return ShareOutcome::Failed;
    }
    // Copied, not Shown, so the caller knows that the player has seen nothing yet.
    return ShareOutcome::Copied;
}

bool SdlShareService::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::warning("cannot open " + url + " (" + SDL_GetError() + ")");
        return false;
    }
    return true;
}

StoreFamily SdlShareService::storeFamily() const {
    // Compared with SDL's exact platform names; others, such as "Linux" or "Windows", give None.
    const std::string os = SDL_GetPlatform();
    if (os == "Android") return StoreFamily::Android;
    if (os == "iOS") return StoreFamily::Ios;
    return StoreFamily::None;
}

}  // namespace zantiro
