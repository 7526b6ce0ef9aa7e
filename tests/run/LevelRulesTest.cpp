// The level types' rows: each type keeps the onsets, song slot, locks, badge and leaderboard the
// switches they replaced gave it, and a number outside the table is no level type.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "run/LevelRules.h"
#include "run/RoadPlan.h"

namespace zantiro {
namespace {

using R = LevelRules;

// The two strengths for types 1, 2, 3 and 5 sit on either side of a cut: type 1 drops 0.05 and
// keeps 0.06, so a strength equal to the lower figure is dropped. Type 4 has no cut and keeps even
// -1, while 0 and 6 drop a full 1.0 because they have no row.
TEST(LevelRules, EachTypeKeepsTheOnsetsItsThresholdAllows) {
    struct Case {
        int type;
        float strength;
        bool kept;
    } cases[] = {
        {1, 0.05f, false}, {1, 0.06f, true},  {2, 0.55f, false}, {2, 0.56f, true},
        {3, 0.35f, false}, {3, 0.36f, true},  {5, 0.35f, false}, {5, 0.36f, true},
        {4, 0.0f, true},   {4, -1.0f, true},  {0, 1.0f, false},  {6, 1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoadPlan::keepsOnset(c.type, c.strength), c.kept) << "type " << c.type << " strength " << c.strength;
}

TEST(LevelRules, RowsCarryTheTypesSlotsLocksAndBadges) {
    struct Case {
        int type;
        R::SongSlot slot;
        bool endless;
        R::Badge badge;
        R::Lock lock;
        int price;
        const char* leaderboard;
        bool ownLongGap;
        bool offered;
        const char* boardText;
    } cases[] = {
        {1, R::SongSlot::Imported, false, R::Badge::None, R::Lock::Open, 0, "leaderboardOther", false, false, ""},
        {2, R::SongSlot::Level, false, R::Badge::Normal, R::Lock::Video, 0, "leaderboardNormal", false, true, "normal"},
        {3, R::SongSlot::Level, false, R::Badge::None, R::Lock::Video, 0, "leaderboardOther", false, false, "classic"},
        {4, R::SongSlot::Hard, false, R::Badge::Expert, R::Lock::Coins, 300, "leaderboardOther", true, true, "expert"},
        {5, R::SongSlot::Level, true, R::Badge::Endless, R::Lock::Coins, 150, "leaderboardOther", false, true, "endless"},
    };
    for (const Case& c : cases) {
        // The assertion below ends the test on a null row, since the checks after it read through
        // the pointer.
        const R* r = R::of(c.type);
        ASSERT_NE(r, nullptr) << c.type;
        EXPECT_EQ(r->songSlot, c.slot) << c.type;
        EXPECT_EQ(r->endless, c.endless) << c.type;
        EXPECT_EQ(r->badge, c.badge) << c.type;
        EXPECT_EQ(r->closedLock, c.lock) << c.type;
        EXPECT_EQ(r->unlockPrice, c.price) << c.type;
        // Compares the characters, as two equal C strings may lie at different addresses.
        EXPECT_STREQ(r->leaderboard, c.leaderboard) << c.type;
        EXPECT_EQ(r->longGap.has_value(), c.ownLongGap) << c.type;
        EXPECT_EQ(r->offered, c.offered) << c.type;
        EXPECT_STREQ(r->boardTextKey, c.boardText) << c.type;
    }
    // The level card and the boards list the types in type order.
    EXPECT_EQ(std::vector<int>(R::offeredTypes().begin(), R::offeredTypes().end()), (std::vector<int>{2, 4, 5}));
    // Type 3 has a board but is not offered, so this list is longer than the one above. Type 1 is
    // in neither, and its board text is empty.
    EXPECT_EQ(std::vector<int>(R::boardTypes().begin(), R::boardTypes().end()), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(*R::of(4)->longGap, 0.2f);
    EXPECT_EQ(R::of(0), nullptr);
    EXPECT_EQ(R::of(6), nullptr);
}

TEST(LevelRules, TypesAndNamesAreUnique) {
    std::set<int> types;
    std::set<std::string> names;
    for (const R& r : R::all()) {
        // The set's insert gives false in `second` when the value is already there, so a repeated
        // type or name fails here.
        EXPECT_TRUE(types.insert(r.type).second) << r.type;
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        // Compares addresses: the lookup must hand out the table's own row, not a copy. The loop
        // variable has to stay a reference for this to hold.
        EXPECT_EQ(R::of(r.type), &r);
    }
}

}  // namespace
}  // namespace zantiro
