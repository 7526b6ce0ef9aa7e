// What the stored records say about a built-in level, read in one place so that the level list,
// the level-type panel, the results and home never disagree: per level type its lock (open, a
// video, or a coin price), its stars (0..3, "LevelStar" + level + type) and its best score; per
// level whether it is open at all; and which level a player can play next.
#pragma once

#include <string>

namespace zantiro {

class LevelRecords {
public:
    enum class Lock { Open, Video, Coins };
    struct Type {
        Lock lock = Lock::Open;
        int price = 0;  // coins, for Lock::Coins
        int stars = 0;  // 0..3; a stored value outside that counts as none
        int best = 0;
    };

    // Stored-key forms: plain decimal concatenation (the lock and price keys count levels from 0).
    static std::string lockKey(int level, int type);   // "TypeOfLevel" + (level - 1) + type
    static std::string priceKey(int level, int type);  // "UnlockCoin" + (level - 1) + type
    static std::string starKey(int level, int type);   // "LevelStar" + level + type

    static Type type(int level, int type);
    // A level item's summary: the most stars and the best score over its offered types.
    static int stars(int level);
    static int best(int level);
    static bool levelOpen(int level);  // "Level" + n is 3 once the level is unlocked
    // The level to suggest after `current` among 1..`count`: the first after it (going round) with
    // a type open now; else the one whose cheapest type costs least (a video before any coins).
    static int nextPlayable(int current, int count);
};

}  // namespace zantiro
