/*
 * Keeps the coin count in step with the preference store: Start loads it through Reset, and each
 * later change is stored before CoinsUpdated fires.
 */
#include "core/CoinManager.h"

#include "core/Platform.h"
#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

Event<int>& CoinManager::CoinsUpdated() {
    static Event<int> e = Event<int>::withNoOp();
    return e;
}

void CoinManager::Awake() { claimInstance(); }

void CoinManager::Reset() { Coins = Prefs().GetInt(kCoinsKey, initialCoins); }

void CoinManager::AddCoins(int amount) {
    Coins += amount;
    storeAndNotify();
}

void CoinManager::RemoveCoins(int amount) {
    Coins -= amount;
    storeAndNotify();
}

bool CoinManager::Transact(int delta, const std::function<void(PreferenceStore&)>& alongside) {
    // With 30 coins, a delta of -50 is refused, while -30 passes and leaves 0.
    if (delta < 0 && Coins < -delta) return false;
    PreferenceStore& p = Prefs();
    const int want = Coins + delta;
    {
        // The inner scope ends the batch before the read-back below, which must see its outcome.
        PreferenceBatch batch(p);
        if (alongside) alongside(p);
        p.SetInt(kCoinsKey, want);
    }
    // Read back: a store that cannot write its file keeps the change in memory (and says so).
    Coins = p.GetInt(kCoinsKey, initialCoins);
    CoinsUpdated()(Coins);
    return Coins == want;
}

void CoinManager::storeAndNotify() {
    Prefs().SetInt(kCoinsKey, Coins);
    CoinsUpdated()(Coins);
}

}  // namespace zantiro
