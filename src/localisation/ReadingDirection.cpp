/*
 * Copies the language's direction and digit set onto the canvas beside it, once on enabling and
 * again for each LanguageChanged while enabled.
 */
#include "localisation/ReadingDirection.h"

#include "core/Platform.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "localisation/TextTable.h"
#include "platform/ui/Canvas.h"

namespace zantiro {

bool ReadingDirection::rightToLeft(int no) {
    const LanguageInfo* info = TextTable::builtIn().language(no);
    return info && info->rtl;
}

void ReadingDirection::OnEnable() {
    sub_ = MultiLanguageText::LanguageChanged().subscribe([this](int no) { Apply(no); });
    // Changes raised while this was disabled were not heard, so the stored language is applied
    // afresh.
    Apply(Prefs().GetInt("WhichLanguage", 0));
}

void ReadingDirection::OnDisable() {
    if (sub_) MultiLanguageText::LanguageChanged().unsubscribe(sub_);
    sub_ = 0;
}

void ReadingDirection::Apply(int language) {
    if (Canvas* c = GetComponent<Canvas>()) {
        c->rightToLeft = rightToLeft(language);
        // An unknown language number yields 0 here, meaning 0-9, and left to right above.
        c->digitZero = NumberFormat(language).digitZero();
    }
}

}  // namespace zantiro
