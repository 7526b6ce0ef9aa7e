/*
 * Copies a language's texts into the preference store, serves them back by key and tells listeners
 * when the language changes.
 */
#include "localisation/MultiLanguageText.h"

#include "core/Platform.h"
#include "localisation/TextTable.h"
#include "platform/engine/Log.h"

namespace zantiro {

Event<int>& MultiLanguageText::LanguageChanged() {
    // A function-local static, so listeners can subscribe without a store instance.
    static Event<int> e = Event<int>::withNoOp();
    return e;
}

void MultiLanguageText::SetLanguage(int no) {
    // Must precede the event, whose handlers read the new texts back from the store.
    StoreText(no);
    Log::info("language " + std::to_string(no));
    Prefs().SetInt("WhichLanguage", no);
    LanguageChanged()(no);
}

void MultiLanguageText::StoreText(int no) {
    const TextTable& table = TextTable::builtIn();
    if (!table.language(no)) return;
    PreferenceStore& p = Prefs();
    PreferenceBatch batch(p);
    for (const std::string& key : table.keys()) p.SetString(key, table.text(no, key));
}

std::string MultiLanguageText::GetStringForLabel(const std::string& key) { return Prefs().GetString(key, ""); }

std::string MultiLanguageText::Text(const std::string& key) {
    std::string t = GetStringForLabel(key);
    return t.empty() ? TextTable::builtIn().text(TextTable::kEnglish, key) : t;
}

}  // namespace zantiro
