// Leaderboards on this machine: the best score per board, kept across runs; the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/services/memory/MemoryGameServices.h"
#include "platform/services/sqlite/SqliteGameServices.h"
#include "platform/ui/Button.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

template <class S>
void reportAFew(S& g) {
    g.reportScore("lb_b", 40);
    g.reportScore("lb_a", 100);
    g.reportScore("lb_a", 70);  // lower: the best stays
    g.reportScore("lb_b", 55);
}

TEST(GameServices, BothBackendsKeepTheBestScorePerBoard) {
    test::TempDir dir;
    SqliteGameServices sql(dir / "leaderboards.db");
    MemoryGameServices mem;
    reportAFew(sql);
    reportAFew(mem);
    const std::vector<LeaderboardScore> want{{"lb_a", 100}, {"lb_b", 55}};
    EXPECT_EQ(sql.bestScores(), want);
    EXPECT_EQ(mem.bestScores(), want);
    EXPECT_EQ(mem.reports().size(), 4u);
}

TEST(GameServices, ScoresSurviveAReopen) {
    test::TempDir dir;
    {
        SqliteGameServices g(dir / "leaderboards.db");
        EXPECT_TRUE(g.persistent());
        g.reportScore("lb_a", 123);
    }
    SqliteGameServices again(dir / "leaderboards.db");
    EXPECT_EQ(again.bestScores(), (std::vector<LeaderboardScore>{{"lb_a", 123}}));
    EXPECT_FALSE(again.isInitialized());  // signing in is per run
    again.initialize();
    EXPECT_TRUE(again.isInitialized());
}

TEST(GameServices, AnUnusableFileFallsBackToMemory) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "taken");  // a folder where the file should be
    SqliteGameServices g(dir / "taken");
    EXPECT_FALSE(g.persistent());
    g.reportScore("lb_a", 5);
    EXPECT_EQ(g.bestScores(), (std::vector<LeaderboardScore>{{"lb_a", 5}}));
}

TEST(GameServices, ADamagedFileIsMovedAsideAndNewBestsAreKeptAgain) {
    struct Case {
        const char* what;
        void (*damage)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"not a database", [](const std::filesystem::path& p) { std::ofstream(p) << std::string(3000, 'x'); }},
        {"damaged pages",
         [](const std::filesystem::path& p) {
             {
                 SqliteGameServices g(p);
                 for (int i = 0; i < 400; ++i) g.reportScore("board_with_a_long_name_" + std::to_string(i), i);
             }
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             for (long page = 4096; page < 5 * 4096; page += 4096) {
                 f.seekp(page + 100);
                 f << std::string(300, 'Z');
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const auto file = dir / "leaderboards.db";
        c.damage(file);
        testing::internal::CaptureStderr();
        std::filesystem::path aside;
        {
            SqliteGameServices g(file);
            aside = g.movedAsideTo();
            EXPECT_TRUE(g.persistent());
            g.reportScore("lb_a", 321);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(aside.empty()) << err;
        EXPECT_TRUE(std::filesystem::exists(aside));
        EXPECT_NE(err.find(aside.string()), std::string::npos) << err;
        SqliteGameServices next(file);  // the next start keeps the new best
        EXPECT_TRUE(next.movedAsideTo().empty());
        EXPECT_EQ(next.bestScores(), (std::vector<LeaderboardScore>{{"lb_a", 321}}));
    }
}

}  // namespace
}  // namespace zantiro
