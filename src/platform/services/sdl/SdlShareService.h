// Sharing on a desktop through SDL: a shared text goes to the clipboard (there is no share
// sheet), pages open in the system's browser. Needs SDL's video subsystem (a window).
#pragma once

#include "platform/services/ShareService.h"

namespace zantiro {

class SdlShareService final : public ShareService {
public:
    ShareOutcome shareText(const std::string& text) override;
    bool openUrl(const std::string& url) override;
    StoreFamily storeFamily() const override;
};

}  // namespace zantiro
