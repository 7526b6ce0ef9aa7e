// The one reading of a level's records: its types' locks, stars and bests, and the level the
// results suggest next.
#include <gtest/gtest.h>

#include <functional>

#include "core/LevelRecords.h"
#include "support/GameFixture.h"

namespace zantiro::test {
namespace {

// Checks how stored integers under string keys are turned into locks, prices, stars and bests per
// type, and which level is proposed after a given one. The fixture writes a whole set of
// preferences into a fresh game world, and helpers then change single entries before LevelRecords
// reads them back. The suggestion test runs its table in one world, so it depends on the fixture's
// setup being repeated for each row.
class LevelRecordsTest : public ::testing::Test {
public:
    // As a fresh install stores them: levels 1 and 2 wholly open, every other level's Normal
    // behind a video, Expert 300 coins, Endless 150.
    void SetUp() override {
        for (int n = 1; n <= 18; ++n) {
            p().SetInt("Level" + std::to_string(n), 3);
            lock(n, 2, n <= 2 ? 0 : 1);
            lock(n, 4, n <= 2 ? 0 : 2, n <= 2 ? 0 : 300);
            lock(n, 5, n <= 2 ? 0 : 2, n <= 2 ? 0 : 150);
        }
    }
    MemoryPreferenceStore& p() { return world.prefs(); }
    // Lock 0 reads back as open, 1 as behind a video and 2 as for coins. The price is written too,
    // so an omitted one clears what an earlier case left.
    void lock(int level, int type, int lock, int price = 0) {
        p().SetInt(LevelRecords::lockKey(level, type), lock);
        p().SetInt(LevelRecords::priceKey(level, type), price);
    }
    void closeEverywhere(int level) {
        for (int t : {2, 4, 5}) lock(level, t, 2, 500);
    }
    GameWorld world;
};

TEST_F(LevelRecordsTest, TheSuggestionIsTheNextLevelOpenNowElseTheCheapest) {
    const struct {
        const char* why;
        std::function<void(LevelRecordsTest&)> setUp;
        int current, expected;
    } cases[] = {
        {"after level 1 the open level 2", [](LevelRecordsTest&) {}, 1, 2},
        {"after 2, round to the open level 1 before any video", [](LevelRecordsTest&) {}, 2, 1},
        {"no level open: the first video lock after it",
         [](LevelRecordsTest& t) {
             t.closeEverywhere(1);
             t.closeEverywhere(2);
             t.lock(3, 2, 1);
         },
         2, 3},
        {"going round to an open level", [](LevelRecordsTest&) {}, 17, 1},
        {"the imported song: from the start", [](LevelRecordsTest&) {}, 999, 1},
        {"an open type further on beats a video nearer",
         [](LevelRecordsTest& t) { t.lock(9, 5, 0); }, 3, 9},
        {"a closed level is skipped however open its types",
         [](LevelRecordsTest& t) {
             t.lock(4, 2, 0);
             t.p().SetInt("Level4", 0);
             t.lock(6, 4, 0);
         },
         3, 6},
        {"with no video anywhere, the lowest price",
         [](LevelRecordsTest& t) {
             // Level 18 keeps its video lock, yet 12 is expected: the search asked for stops at
             // 17. Of the prices left, 120 at level 12 beats 200 at the nearer level 7.
             for (int n = 1; n <= 17; ++n) t.closeEverywhere(n);
             t.lock(12, 5, 2, 120);
             t.lock(7, 4, 2, 200);
         },
         1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Writes every key the cases touch again, such as Level4 set to 0, so no case sees the
        // changes of the one before.
        SetUp();
        c.setUp(*this);
        EXPECT_EQ(LevelRecords::nextPlayable(c.current, 17), c.expected);
    }
}

TEST_F(LevelRecordsTest, ATypeReadsItsLockPriceStarsAndBestAndALevelItsMost) {
    p().SetInt(LevelRecords::starKey(3, 2), 3);
    p().SetInt(LevelRecords::starKey(3, 4), 4);  // no such count: none
    p().SetInt("HIGHSCORE32", 607);
    p().SetInt("HIGHSCORE35", 90);
    const LevelRecords::Type expert = LevelRecords::type(3, 4);
    EXPECT_EQ(expert.lock, LevelRecords::Lock::Coins);
    EXPECT_EQ(expert.price, 300);
    EXPECT_EQ(expert.stars, 0);
    EXPECT_EQ(LevelRecords::type(3, 2).lock, LevelRecords::Lock::Video);
    EXPECT_EQ(LevelRecords::type(1, 2).lock, LevelRecords::Lock::Open);
    EXPECT_EQ(LevelRecords::stars(3), 3);
    // The higher of the two stored scores, 607 and 90, not their sum; level 4 has none stored and
    // reads 0.
    EXPECT_EQ(LevelRecords::best(3), 607);
    EXPECT_EQ(LevelRecords::best(4), 0);
}

}  // namespace
}  // namespace zantiro::test
