#include "core/CharacterManager.h"

#include "core/Platform.h"

namespace zantiro {

int CharacterManager::CurrentCharacterIndex() const { return Prefs().GetInt("KESTO_CURRENT_CHARACTER", 0); }

void CharacterManager::setCurrentCharacterIndex(int index) {
    Prefs().SetInt("KESTO_CURRENT_CHARACTER", index);
    Prefs().Save();
}

}  // namespace zantiro
