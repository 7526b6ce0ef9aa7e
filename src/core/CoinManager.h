// The coin wallet, stored on every change. One per process.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Instance.h"

namespace zantiro {

class CoinManager : public Component, public FirstWins<CoinManager> {
public:
    static Event<int>& CoinsUpdated();

    int initialCoins = 0;
    int Coins = 0;  // setting it directly neither stores nor notifies

    void Reset();
    void AddCoins(int amount);
    void RemoveCoins(int amount);  // callers compare Coins with the price first

    void Awake() override;
    void Start() override { Reset(); }

private:
    void storeAndNotify();
};

}  // namespace zantiro
