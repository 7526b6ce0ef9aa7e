// The translation store: selecting a language copies its texts into the preference store, each
// under its text key, and every screen reads its texts from there by key. One instance, created in
// the loading scene; it survives scene changes (first wins).
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Instance.h"

namespace zantiro {

class MultiLanguageText : public Component, public FirstWins<MultiLanguageText> {
public:
    // Raised with the new language number; created holding one do-nothing handler.
    static Event<int>& LanguageChanged();

    void Awake() override { claimInstance(); }

    // StoreText, log, store "WhichLanguage", raise LanguageChanged. Callers pass 1..20.
    void SetLanguage(int no);
    // For 1..20: every text of that language into the preference store in one transaction.
    // Any other number writes nothing.
    static void StoreText(int no);
    // The stored text of a key; "" when absent.
    static std::string GetStringForLabel(const std::string& key);
    // For texts the game sets from code: the stored text, else the table's English (a scene
    // built without the loading scene has stored none).
    static std::string Text(const std::string& key);
};

}  // namespace zantiro
