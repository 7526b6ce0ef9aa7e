/*
 * Keeps the label beside it on one key's text, following LanguageChanged while enabled.
 */
#include "localisation/LocalizedText.h"

#include "localisation/MultiLanguageText.h"
#include "platform/ui/Label.h"

namespace zantiro {

void LocalizedText::OnEnable() {
    sub_ = MultiLanguageText::LanguageChanged().subscribe([this](int) { Refresh(); });
    // Changes made while this was disabled were not heard, so the text may be out of date.
    Refresh();
}

void LocalizedText::OnDisable() {
    if (sub_) MultiLanguageText::LanguageChanged().unsubscribe(sub_);
    sub_ = 0;
}

void LocalizedText::Refresh() {
    Label* label = GetComponent<Label>();
    if (!label) return;
    const std::string text = MultiLanguageText::GetStringForLabel(key);
    if (!text.empty()) label->setText(prefix + text + suffix);
}

}  // namespace zantiro
