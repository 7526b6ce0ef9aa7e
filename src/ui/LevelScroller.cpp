/*
 * Loads the current level on start and keeps unlock records in the preferences.
 */
#include "ui/LevelScroller.h"

#include <cctype>

#include "core/Platform.h"
#include "ui/LevelManage.h"

namespace zantiro {

void LevelScroller::Start() {
    lockColor.a = 0;
    currentLevel = LevelManage::CurrentLevelIndex();
}

// The name is the preference key, so "Neon" and "NEON" share one record.
void Levels::Awake() {
    for (char& c : LevelName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool Levels::IsUnlocked() const { return isFree || Prefs().GetInt(LevelName, 0) == 1; }

bool Levels::Unlock() {
    if (!IsUnlocked()) {
        Prefs().SetInt(LevelName, 1);
        Prefs().Save();
    }
    return true;
}

}  // namespace zantiro
