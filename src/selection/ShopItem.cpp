/*
 * Keeps the one-time purchase of a carousel item as a preference flag under its display name;
 * Awake() must settle the name's case before that flag is read or written.
 */
#include "selection/ShopItem.h"

#include <cctype>

#include "core/CoinManager.h"
#include "core/Platform.h"
#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

void ShopItem::Awake() {
    // toupper needs an unsigned char value; a negative char would be undefined behaviour.
    for (char& ch : displayName()) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

bool ShopItem::IsUnlocked() { return isFree || Prefs().GetInt(displayName(), 0) == 1; }

bool ShopItem::Unlock() {
    if (isFree || Prefs().GetInt(displayName(), 0) == 1) return true;
    CoinManager* wallet = CoinManager::Instance();
    if (!wallet) return false;
    const bool bought = wallet->Transact(-price, [this](PreferenceStore& p) {
        p.SetInt(displayName(), 1);
        p.SetInt(kPurchasesKey, p.GetInt(kPurchasesKey, 0) + 1);
    });
    if (bought) Prefs().Save();
    return bought;
}

}  // namespace zantiro
