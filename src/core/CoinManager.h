// The coin wallet, stored on every change. One per process.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Instance.h"

namespace zantiro {

class PreferenceStore;

class CoinManager : public Component, public FirstWins<CoinManager> {
public:
    static Event<int>& CoinsUpdated();
    static inline const std::string kCoinsKey = "KESTO_COINS";

    int initialCoins = 0;
    int Coins = 0;  // setting it directly neither stores nor notifies

    void Reset();
    void AddCoins(int amount);
    void RemoveCoins(int amount);  // callers compare Coins with the price first
    // Moves the wallet by `delta` and stores what goes with it (`alongside`: a bought flag, an
    // opened lock, a claimed day) in one transaction, so a kill or a failed write keeps both or
    // neither. Refused (false, nothing written) when a payment is more than the wallet holds;
    // false too when the store did not keep it, and the wallet then reads what the store holds.
    bool Transact(int delta, const std::function<void(PreferenceStore&)>& alongside);

    void Awake() override;
    void Start() override { Reset(); }

private:
    void storeAndNotify();
};

}  // namespace zantiro
