/*
 * Keeps the coin count in step with the preference store and announces changes made through
 * AddCoins and RemoveCoins.
 */
#include "core/CoinManager.h"

#include "core/Platform.h"

namespace zantiro {

Event<int>& CoinManager::CoinsUpdated() {
    static Event<int> e = Event<int>::withNoOp();
    return e;
}

void CoinManager::Awake() { claimInstance(); }

void CoinManager::Reset() { Coins = Prefs().GetInt("KESTO_COINS", initialCoins); }

void CoinManager::AddCoins(int amount) {
    Coins += amount;
    storeAndNotify();
}

void CoinManager::RemoveCoins(int amount) {
    Coins -= amount;
    storeAndNotify();
}

// Stores before notifying, so a listener that reads the preference finds the new total.
void CoinManager::storeAndNotify() {
    Prefs().SetInt("KESTO_COINS", Coins);
    CoinsUpdated()(Coins);
}

}  // namespace zantiro
