// First-run lock defaults and coin prices.
#include <gtest/gtest.h>

#include "startup/ScreenLoader.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

TEST(ScreenLoaderDefaults, FreshInstallation) {
    test::GameWorld world;
    ScreenLoader::writeDefaults();
    auto& p = world.prefs();
    for (int n = 1; n <= 18; ++n) EXPECT_EQ(p.GetInt("Level" + std::to_string(n)), 3) << n;
    struct Case {
        const char* key;
        int value;
    } cases[] = {{"ForFirstTime", 1},   {"ForFirstTime1", 1},  {"TypeOfLevel22", 1}, {"TypeOfLevel24", 2},
                 {"TypeOfLevel25", 2},  {"TypeOfLevel02", 0},  {"UnlockCoin24", 300}, {"UnlockCoin25", 150},
                 {"UnlockCoin22", 0},   {"TypeOfLevel43", 1},  {"TypeOfLevel175", 2}, {"UnlockCoin175", 150}};
    // Reading with a default of -1 tells a stored 0, as in TypeOfLevel02, from a key that was
    // never written.
    for (const Case& c : cases) EXPECT_EQ(p.GetInt(c.key, -1), c.value) << c.key;
    EXPECT_FALSE(p.HasKey("TypeOfLevel42"));
}

// Only the first group's marker is set, so that group is skipped and TypeOfLevel22 stays absent,
// while the second group is written. The unlocked 0 survives, but the price goes from 5 back to
// 300, so prices are written whatever the markers say.
TEST(ScreenLoaderDefaults, LaterLaunchKeepsUnlocksButResetsPrices) {
    test::GameWorld world;
    auto& p = world.prefs();
    p.SetInt("ForFirstTime", 1);  // the first group was written by an older installation
    p.SetInt("TypeOfLevel24", 0);
    p.SetInt("UnlockCoin24", 5);
    p.SetInt("Level19", 7);
    ScreenLoader::writeDefaults();
    EXPECT_EQ(p.GetInt("TypeOfLevel24", -1), 0);
    EXPECT_EQ(p.GetInt("UnlockCoin24", -1), 300);
    EXPECT_EQ(p.GetInt("TypeOfLevel155", -1), 2);  // the second group still arrives
    EXPECT_FALSE(p.HasKey("TypeOfLevel22"));
    // Level19 lies outside the 1 to 18 checked in the fresh installation, and its value must
    // survive.
    EXPECT_EQ(p.GetInt("Level19"), 7);
}

}  // namespace
}  // namespace zantiro
