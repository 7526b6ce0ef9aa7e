#include "startup/ScreenLoader.h"

#include <string>

#include "core/Platform.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#include "run/LevelRules.h"

namespace zantiro {

namespace {

// Index and type are joined without a separator: index 17 with type 2 ends in "172". This stays
// unambiguous because the types used here have one digit, so the last one is always the type.
std::string key(const char* prefix, int levelIndex, int type) {
    return prefix + std::to_string(levelIndex) + std::to_string(type);
}

// First level type of a level index: level 5 (index 4) keeps its video lock under type 3.
int firstType(int levelIndex) { return levelIndex == 4 ? 3 : 2; }

// The level types a built-in level offers: its first type, then every type coins open.
template <typename F>
void forEachOfferedType(int levelIndex, F f) {
    for (const LevelRules& r : LevelRules::all())
        if (r.type == firstType(levelIndex) || r.closedLock == LevelRules::Lock::Coins) f(r);
}

// The stored lock values: 0 open, 1 a video opens it, 2 coins open it.
int lockValue(LevelRules::Lock lock) {
    switch (lock) {
        case LevelRules::Lock::Open: return 0;
        case LevelRules::Lock::Video: return 1;
        case LevelRules::Lock::Coins: return 2;
    }
    return 0;
}

void writeLocks(PreferenceStore& p, int fromIndex, int toIndex) {
    for (int i = fromIndex; i <= toIndex; ++i) {
        const bool open = i <= 1;
        forEachOfferedType(i, [&](const LevelRules& r) {
            p.SetInt(key("TypeOfLevel", i, r.type), open ? 0 : lockValue(r.closedLock));
        });
    }
}

}  // namespace

void ScreenLoader::unlockLevels() {
    PreferenceStore& p = Prefs();
    PreferenceBatch batch(p);
    for (int n = 1; n <= 18; ++n) p.SetInt("Level" + std::to_string(n), 3);
}

void ScreenLoader::writeLockDefaults() {
    PreferenceStore& p = Prefs();
    PreferenceBatch batch(p);
    if (p.GetInt("ForFirstTime", 0) == 0) {
        p.SetInt("ForFirstTime", 1);
        writeLocks(p, 0, 14);
    }
    if (p.GetInt("ForFirstTime1", 0) == 0) {
        p.SetInt("ForFirstTime1", 1);
        writeLocks(p, 15, 17);
    }
    for (int i = 0; i <= 17; ++i) {
        const bool open = i <= 1;
        forEachOfferedType(i, [&](const LevelRules& r) {
            p.SetInt(key("UnlockCoin", i, r.type), open ? 0 : r.unlockPrice);
        });
    }
}

void ScreenLoader::writeDefaults() {
    unlockLevels();
    writeLockDefaults();
}

void ScreenLoader::Start() {
    unlockLevels();
    // A stored number outside the table (a damaged store) would leave every text empty: English then.
    const int stored = Prefs().GetInt("WhichLanguage", 0);
    const bool known = TextTable::builtIn().language(stored) != nullptr;
    // No warning for 0, which is also what an absent key reads as.
    if (stored != 0 && !known) Log::warning("stored language " + std::to_string(stored) + " is not one of ours; English");
    if (MultiLanguageText* store = MultiLanguageText::Instance())
        store->SetLanguage(known ? stored : TextTable::kEnglish);
    else
        Log::error("the loading scene has no translation store (MultiLanguageText)");
    writeLockDefaults();
    showTexts();
    StartRoutine(LoadScene());
}

void ScreenLoader::OnEnable() {
    languageSub_ = MultiLanguageText::LanguageChanged().subscribe([this](int) { showTexts(); });
}

void ScreenLoader::OnDisable() {
    if (languageSub_) MultiLanguageText::LanguageChanged().unsubscribe(languageSub_);
    // 0 means not subscribed, so a repeated call does not unsubscribe twice.
    languageSub_ = 0;
}

void ScreenLoader::showTexts() {
    if (loading) {
        // "LOADING..." as the language writes a text that goes on ("読み込み中…").
        std::string pattern = MultiLanguageText::GetStringForLabel("ellipsis");
        loading->setText(FillIn(pattern.empty() ? "{1}..." : pattern, {MultiLanguageText::GetStringForLabel("loading")}));
    }
    if (headphones) headphones->setText(MultiLanguageText::GetStringForLabel("headphones"));
}

Routine ScreenLoader::LoadScene() {
    // Polled once a frame below; a failed load is only logged, and the loading scene stays.
    op_ = engine().LoadSceneAsync(mainScene);
    while (!op_->isDone()) co_await NextFrame{};
    // On success this object is gone with the loading scene before we get here.
    if (!op_->error().empty()) Log::error("the main scene did not load: " + op_->error());
}

}  // namespace zantiro
