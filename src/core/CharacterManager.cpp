/*
 * Keeps the chosen vehicle's index in the preference store, with 0 as the default.
 */
#include "core/CharacterManager.h"

#include "core/Platform.h"

namespace zantiro {

int CharacterManager::CurrentCharacterIndex() const { return Prefs().GetInt(CURRENT_CHARACTER_KEY, 0); }

void CharacterManager::setCurrentCharacterIndex(int index) {
    Prefs().SetInt(CURRENT_CHARACTER_KEY, index);
    Prefs().Save();
}

int CharacterManager::usableCharacterIndex() const {
    const int stored = CurrentCharacterIndex();
    // The sign is tested before the cast, which would turn -1 into a huge size. With 3 vehicles, a
    // stored 5 gives 0.
    return stored >= 0 && static_cast<size_t>(stored) < characters.size() ? stored : 0;
}

}  // namespace zantiro
