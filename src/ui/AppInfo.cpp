/*
 * Fills each link that is still empty from its settings key on waking; a link set in the scene
 * wins, and readers must wait until Awake() has run.
 */
#include "ui/AppInfo.h"

#include "core/Platform.h"

namespace zantiro {

void AppInfo::Awake() {
    const Settings& s = GameSettings();
    auto fill = [&s](std::string& field, const char* key) {
        if (field.empty()) field = s.getString(key);
    };
    fill(PLAYSTORE_LINK, "playStoreLink");
    fill(APPSTORE_LINK, "appStoreLink");
    fill(PLAYSTORE_HOMEPAGE, "playStoreHomepage");
    fill(APPSTORE_HOMEPAGE, "appStoreHomepage");
    fill(FACEBOOK_LINK, "facebookLink");
    fill(TWITTER_LINK, "twitterLink");
    fill(PRIVACY_POLICY_LINK, "privacyPolicyUrl");
}

}  // namespace zantiro
