/*
 * Keeps the level types in one constant table and answers lookups by scanning it. Rows are handed
 * out as pointers and spans into that table, so they stay valid while the program runs. The type
 * lists are filtered from it on first use and then kept.
 */
#include "run/LevelRules.h"

#include <array>
#include <vector>

namespace zantiro {

namespace {

using R = LevelRules;

// Type 1 is an imported song; type 3 stands in for type 2 on the level that keeps its video lock
// there (see the lock defaults of the loading screen).
const std::array<LevelRules, 5> kRows{{
    {1, "imported", 0.05f, {}, R::SongSlot::Imported, false, R::Badge::None, R::Lock::Open, 0,
     "leaderboardOther", "", false, ""},
    {2, "normal", 0.55f, {}, R::SongSlot::Level, false, R::Badge::Normal, R::Lock::Video, 0,
     "leaderboardNormal", "normal", true, "normal"},
    {3, "normal_video", 0.35f, {}, R::SongSlot::Level, false, R::Badge::None, R::Lock::Video, 0,
     "leaderboardOther", "", false, "classic"},
    {4, "expert", R::kEveryOnset, 0.2f, R::SongSlot::Hard, false, R::Badge::Expert, R::Lock::Coins, 300,
     "leaderboardOther", "expert", true, "expert"},
    {5, "endless", 0.35f, {}, R::SongSlot::Level, true, R::Badge::Endless, R::Lock::Coins, 150,
     "leaderboardOther", "endless", true, "endless"},
}};

// Keeps the table's order, so the rows must stay sorted by type for the lists to be in type order.
template <typename Keep>
std::vector<int> typesWhere(Keep keep) {
    std::vector<int> out;
    for (const LevelRules& r : kRows)
        if (keep(r)) out.push_back(r.type);
    return out;
}

}  // namespace

const LevelRules* LevelRules::of(int type) {
    for (const LevelRules& r : kRows)
        if (r.type == type) return &r;
    return nullptr;
}

std::span<const LevelRules> LevelRules::all() { return kRows; }

// With the present rows this gives 2, 4 and 5.
std::span<const int> LevelRules::offeredTypes() {
    static const std::vector<int> types = typesWhere([](const LevelRules& r) { return r.offered; });
    return types;
}

// An empty key starts with the terminating zero, which drops type 1 and leaves 2, 3, 4 and 5.
std::span<const int> LevelRules::boardTypes() {
    static const std::vector<int> types = typesWhere([](const LevelRules& r) { return *r.boardTextKey != 0; });
    return types;
}

}  // namespace zantiro
