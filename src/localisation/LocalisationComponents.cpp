#include "localisation/LocalisationComponents.h"

#include "localisation/ChangeLanguage.h"
#include "localisation/LocalizedText.h"
#include "localisation/MultiLanguageText.h"
#include "platform/engine/ComponentRegistry.h"

namespace zantiro {

void registerLocalisationComponents(ComponentRegistry& r) {
    r.add<MultiLanguageText>("MultiLanguageText");
    r.add<LocalizedText>("LocalizedText")
        .field("key", &LocalizedText::key)
        .field("prefix", &LocalizedText::prefix)
        .field("suffix", &LocalizedText::suffix);
    ChangeLanguage::registerFields(r);
}

}  // namespace zantiro
