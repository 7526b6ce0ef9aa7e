#include "app/LanguageFonts.h"

#include "localisation/TextTable.h"

namespace zantiro {

HanVariant hanVariantForLanguage(int language) {
    const LanguageInfo* info = TextTable::builtIn().language(language);
    switch (info ? info->han : HanStyle::None) {
        case HanStyle::Japanese: return HanVariant::Japanese;
        case HanStyle::Korean: return HanVariant::Korean;
        case HanStyle::Traditional: return HanVariant::TraditionalChinese;
        // Languages without Han text of their own show Chinese in its simplified form.
        default: return HanVariant::SimplifiedChinese;
    }
}

}  // namespace zantiro
