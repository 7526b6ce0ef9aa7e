/*
 * Notes the stored language number whenever the panel is enabled, so that cancelling can compare
 * it with the number stored by then.
 */
#include "localisation/LanguagePanel.h"

#include "core/Platform.h"
#include "localisation/ChangeLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"

namespace zantiro {

void LanguagePanel::Awake() {
    if (cancel) cancel->onClick.subscribe([this] { Cancel(); }, this);
}

void LanguagePanel::OnDestroy() {
    if (cancel) cancel->onClick.unsubscribeOwner(this);
}

void LanguagePanel::OnEnable() { languageWhenOpened_ = Prefs().GetInt("WhichLanguage", 0); }

void LanguagePanel::Cancel() {
    const int now = Prefs().GetInt("WhichLanguage", 0);
    // 0 means no language was stored when the panel opened, so there is nothing to return to and
    // the new choice stays.
    if (languageWhenOpened_ != 0 && now != languageWhenOpened_)
        if (ChangeLanguage* change = engine().FindObjectOfType<ChangeLanguage>(true))
            change->OnClickChangeLanguage(languageWhenOpened_);
}

}  // namespace zantiro
