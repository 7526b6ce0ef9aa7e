/*
 * Sells an item once, with its display name as the preference key; Awake() must run before the
 * other two, since it changes that key.
 */
#include "selection/ShopItem.h"

#include <cctype>

#include "core/CoinManager.h"
#include "core/Platform.h"

namespace zantiro {

void ShopItem::Awake() {
    // The cast matters: toupper() is undefined for negative char values.
    for (char& ch : displayName()) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

bool ShopItem::IsUnlocked() { return isFree || Prefs().GetInt(displayName(), 0) == 1; }

bool ShopItem::Unlock() {
    if (isFree || Prefs().GetInt(displayName(), 0) == 1) return true;
    CoinManager* wallet = CoinManager::Instance();
    // A balance equal to the price is enough.
    if (!wallet || wallet->Coins < price) return false;
    Prefs().SetInt(displayName(), 1);
    Prefs().Save();
    wallet->RemoveCoins(price);
    return true;
}

}  // namespace zantiro
