/*
 * Reads a level's lock, price, stars and best score from the stored preferences and picks the
 * level to suggest next. The key builders give the names under which type looks up one level type;
 * stars, best and nextPlayable combine its results over the offered types. Nothing is written
 * here.
 */
#include "core/LevelRecords.h"

#include <algorithm>

#include "core/Platform.h"
#include "core/ScoreManager.h"
#include "run/LevelRules.h"

namespace zantiro {

// Level 3, type 1 gives "TypeOfLevel21"; starKey does not subtract, so the same pair gives
// "LevelStar31".
std::string LevelRecords::lockKey(int level, int type) {
    return "TypeOfLevel" + std::to_string(level - 1) + std::to_string(type);
}

std::string LevelRecords::priceKey(int level, int type) {
    return "UnlockCoin" + std::to_string(level - 1) + std::to_string(type);
}

std::string LevelRecords::starKey(int level, int type) {
    return "LevelStar" + std::to_string(level) + std::to_string(type);
}

LevelRecords::Type LevelRecords::type(int level, int t) {
    Type r;
    switch (Prefs().GetInt(lockKey(level, t), 0)) {
        case 1: r.lock = Lock::Video; break;
        case 2:
            r.lock = Lock::Coins;
            r.price = Prefs().GetInt(priceKey(level, t), 0);
            break;
        // A missing record or any other number leaves the type open.
        default: break;
    }
    const int stars = Prefs().GetInt(starKey(level, t), 0);
    r.stars = stars >= 0 && stars <= 3 ? stars : 0;
    const std::string best = ScoreManager::highScoreKey(level, t);
    r.best = best.empty() ? 0 : Prefs().GetInt(best, 0);
    return r;
}

int LevelRecords::stars(int level) {
    int most = 0;
    for (int t : LevelRules::offeredTypes()) most = std::max(most, type(level, t).stars);
    return most;
}

int LevelRecords::best(int level) {
    int most = 0;
    for (int t : LevelRules::offeredTypes()) most = std::max(most, type(level, t).best);
    return most;
}

bool LevelRecords::levelOpen(int level) { return Prefs().GetInt("Level" + std::to_string(level), 0) == 3; }

int LevelRecords::nextPlayable(int current, int count) {
    if (count < 1) return 1;
    // An out-of-range `current` becomes 0, which makes the search start at level 1.
    const int from = current >= 1 && current <= count ? current : 0;
    // Cost of the cheapest type: 0 open, 1 a video, 2 + price coins; a closed level counts not.
    auto cost = [](int level) {
        long best = -1;
        if (!levelOpen(level)) return best;
        for (int t : LevelRules::offeredTypes()) {
            const Type r = type(level, t);
            // With the offset of 2, even a price of 0 ranks behind a video; 50 coins cost 52.
            const long c = r.lock == Lock::Open ? 0 : r.lock == Lock::Video ? 1 : 2L + r.price;
            if (best < 0 || c < best) best = c;
        }
        return best;
    };
    int chosen = 0;
    long chosenCost = -1;
    for (int k = 1; k <= count; ++k) {
        // With current 3 of 4 the order is 4, 1, 2, then 3 itself, which the next line skips.
        const int level = (from + k - 1) % count + 1;
        if (level == current && count > 1) continue;
        const long c = cost(level);
        if (c < 0) continue;
        if (c == 0) return level;
        // Strictly less, so on equal cost the level met first stays chosen.
        if (chosenCost < 0 || c < chosenCost) {
            chosen = level;
            chosenCost = c;
        }
    }
    // With no candidate, simply the next number: 4 of 4 gives 1.
    return chosen > 0 ? chosen : (from % count) + 1;
}

}  // namespace zantiro
