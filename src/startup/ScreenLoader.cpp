#include "startup/ScreenLoader.h"

#include <string>

#include "core/Platform.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"

namespace zantiro {

namespace {

std::string key(const char* prefix, int levelIndex, int type) {
    return prefix + std::to_string(levelIndex) + std::to_string(type);
}

// First level type of a level index: level 5 (index 4) keeps its video lock under type 3.
int firstType(int levelIndex) { return levelIndex == 4 ? 3 : 2; }

void writeLockDefaults(PreferenceStore& p, int fromIndex, int toIndex) {
    for (int i = fromIndex; i <= toIndex; ++i) {
        const bool open = i <= 1;
        p.SetInt(key("TypeOfLevel", i, firstType(i)), open ? 0 : 1);
        p.SetInt(key("TypeOfLevel", i, 4), open ? 0 : 2);
        p.SetInt(key("TypeOfLevel", i, 5), open ? 0 : 2);
    }
}

}  // namespace

void ScreenLoader::writeDefaults() {
    PreferenceStore& p = Prefs();
    PreferenceBatch batch(p);
    for (int n = 1; n <= 18; ++n) p.SetInt("Level" + std::to_string(n), 3);
    if (p.GetInt("ForFirstTime", 0) == 0) {
        p.SetInt("ForFirstTime", 1);
        writeLockDefaults(p, 0, 14);
    }
    if (p.GetInt("ForFirstTime1", 0) == 0) {
        p.SetInt("ForFirstTime1", 1);
        writeLockDefaults(p, 15, 17);
    }
    for (int i = 0; i <= 17; ++i) {
        const bool open = i <= 1;
        p.SetInt(key("UnlockCoin", i, firstType(i)), 0);
        p.SetInt(key("UnlockCoin", i, 4), open ? 0 : 300);
        p.SetInt(key("UnlockCoin", i, 5), open ? 0 : 150);
    }
}

void ScreenLoader::Start() {
    writeDefaults();
    // The translation store is not part of the game yet; English texts until it is.
    if (loading) loading->text = "LOADING...";
    if (headphones) headphones->text = "USE HEADPHONES FOR BETTER EXPERIENCE";
    StartRoutine(LoadScene());
}

Routine ScreenLoader::LoadScene() {
    op_ = engine().LoadSceneAsync(mainScene);
    while (!op_->isDone()) co_await NextFrame{};
    // On success this object is gone with the loading scene before we get here.
    if (!op_->error().empty()) Log::error("the main scene did not load: " + op_->error());
}

}  // namespace zantiro
