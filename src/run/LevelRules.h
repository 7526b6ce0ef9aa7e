// What a level type is, as data: one row per type, read by everything that used to switch on the
// type number (which onsets lay items, which song slot plays, locks, badge, leaderboard, laps).
// A new level type is a row here plus its texts and its slots in the scene (the level-type
// panel's button, a badge on the level cards when it is offered).
#pragma once

#include <limits>
#include <optional>
#include <span>

namespace zantiro {

struct LevelRules {
    // The sound service's slot the type's song is decoded into.
    enum class SongSlot { Imported, Level, Hard };  // Easybackground, background[level-1], Hardbackground[level-1]
    enum class Badge { None, Normal, Expert, Endless };  // shown on the results card
    enum class Lock { Open, Video, Coins };  // how a level's type opens before the level is free

    static constexpr float kEveryOnset = -std::numeric_limits<float>::infinity();

    int type = 0;
    const char* name = "";         // in logs and analytics
    float onsetThreshold = 0;      // onsets strictly stronger lay items; kEveryOnset keeps all
    std::optional<float> longGap;  // gaps above it are long; none: RoadPlan::kLongGapSeconds
    SongSlot songSlot = SongSlot::Level;
    bool endless = false;          // laps start over at the finish
    Badge badge = Badge::None;
    Lock closedLock = Lock::Open;  // the lock of a level that is not yet free
    int unlockPrice = 0;           // coins, for Lock::Coins
    const char* leaderboard = "";  // settings key of the leaderboard ids (one per level)
    const char* textKey = "";      // interface text naming the type ("" : none)
    // A slot on the level-type panel and a badge on the level's card, whose stars and best count
    // in the level's summary.
    bool offered = false;
    const char* boardTextKey = "";  // interface text naming its leaderboards ("": none of its own)

    bool keepsOnset(float strength) const { return onsetThreshold == kEveryOnset || strength > onsetThreshold; }

    // The row of a level type; null for a number that is no level type.
    static const LevelRules* of(int type);
    static std::span<const LevelRules> all();
    // The offered types (offered), and the types with leaderboards (boardTextKey), in type order.
    static std::span<const int> offeredTypes();
    static std::span<const int> boardTypes();
};

}  // namespace zantiro
