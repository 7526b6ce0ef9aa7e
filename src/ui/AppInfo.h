// The game's outside pages: store pages, the maker's store home pages, social pages and the
// privacy policy. A value the scene leaves empty comes from the deployment settings.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace zantiro {

class AppInfo : public Component {
public:
    std::string PLAYSTORE_LINK, APPSTORE_LINK, PLAYSTORE_HOMEPAGE, APPSTORE_HOMEPAGE, FACEBOOK_LINK, TWITTER_LINK,
        PRIVACY_POLICY_LINK;

    void Awake() override;
};

}  // namespace zantiro
