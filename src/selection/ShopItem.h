// What a carousel item shares, whether road or vehicle: a price in coins, free or bought once, and
// a display name that is also the stored key of its bought flag (upper case, so "Neon" and "NEON"
// are one purchase).
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace zantiro {

class ShopItem : public Component {
public:
    static inline const std::string kPurchasesKey = "GaragePurchases";  // items bought, all kinds

    int price = 0;
    bool isFree = false;

    virtual int& sequenceNumber() = 0;         // index among the carousel's items
    virtual std::string& displayName() = 0;    // shown under the carousel; the flag's key

    // Free, or the stored flag under the name is 1.
    bool IsUnlocked();
    // Buys the item once: the price is taken and the flag stored together, in one transaction
    // (saved at once), only when the wallet holds at least the price. True when the item is
    // (now) unlocked.
    bool Unlock();

    void Awake() override;  // the name becomes upper case
};

}  // namespace zantiro
