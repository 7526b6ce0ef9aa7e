/*
 * Ties the type and field names that scene data uses to the localisation classes and their
 * members, all through one call on a registry.
 */
#include "localisation/LocalisationComponents.h"

#include "localisation/ChangeLanguage.h"
#include "localisation/LanguagePanel.h"
#include "localisation/LocalizedText.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/ReadingDirection.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace zantiro {

void registerLocalisationComponents(ComponentRegistry& r) {
    r.add<MultiLanguageText>("MultiLanguageText");
    // The strings must match what scene data spells; the member pointers beside them decide where
    // each value lands.
    r.add<LocalizedText>("LocalizedText")
        .field("key", &LocalizedText::key)
        .field("prefix", &LocalizedText::prefix)
        .field("suffix", &LocalizedText::suffix);
    ChangeLanguage::registerFields(r);
    // No fields to set: it takes its language from the preference store and from LanguageChanged.
    r.add<ReadingDirection>("ReadingDirection");
    r.add<LanguagePanel>("LanguagePanel").field("cancel", &LanguagePanel::cancel);
}

}  // namespace zantiro
