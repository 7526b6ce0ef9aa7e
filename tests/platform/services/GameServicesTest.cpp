// Leaderboards on this machine: the best score per board, kept across runs; the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/services/memory/MemoryGameServices.h"
#include "platform/services/sqlite/SqliteGameServices.h"
#include "platform/ui/Button.h"
#include "support/FaultVfs.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

// A template lets both backends take the same calls. The boards arrive out of alphabetical order,
// and one later score is lower than the best, so both sorting and keeping the maximum are tested.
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

// A file that cannot be opened keeps the bests in memory and is tried again until it can be.
TEST(GameServices, AnUnusableFileKeepsTheBestsInMemoryUntilItCanBeOpened) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "taken");  // a folder where the file should be
    SqliteGameServices g(dir / "taken");
    EXPECT_FALSE(g.persistent());
    EXPECT_NE(g.fault(), StoreFault::None);
    g.reportScore("lb_a", 5);
    g.flush();
    EXPECT_EQ(g.bestScores(), (std::vector<LeaderboardScore>{{"lb_a", 5}}));
    std::filesystem::remove(dir / "taken");
    g.flush();
    EXPECT_TRUE(g.persistent());
    EXPECT_EQ(g.fault(), StoreFault::None);
    EXPECT_EQ(SqliteGameServices(dir / "taken").bestScores(), (std::vector<LeaderboardScore>{{"lb_a", 5}}));
}

// A disk that fills up or turns read-only mid-session: a run's best waits in memory, reads back,
// and lands (never lowering the file's) once the file takes writes again.
TEST(GameServices, ABestTheFileRefusesWaitsInMemoryAndLandsLater) {
    for (const test::WriteFault& c : test::kWriteFaults) {
        SCOPED_TRACE(c.writeError);
        test::TempDir dir;
        const auto file = dir / "leaderboards.db";
        const std::vector<LeaderboardScore> want{{"lb_a", 50}, {"lb_b", 7}, {"lb_c", 9}};
        {
            test::FaultVfs disk(0, 0);
            SqliteGameServices g(file);
            g.reportScore("lb_a", 10);
            g.reportScore("lb_c", 9);
            EXPECT_EQ(g.fault(), StoreFault::None);
            disk.setErrors(0, c.writeError);
            testing::internal::CaptureStderr();
            g.reportScore("lb_a", 50);
            g.reportScore("lb_b", 7);
            g.reportScore("lb_c", 3);  // lower than the stored best: nothing to write
            g.flush();
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(g.fault(), c.fault);
            EXPECT_NE(err.find("kept in memory"), std::string::npos) << err;
            EXPECT_EQ(err.find("kept in memory"), err.rfind("kept in memory")) << "said once: " << err;
            EXPECT_EQ(g.bestScores(), want);
            disk.setErrors(0, 0);
            g.flush();
            EXPECT_EQ(g.fault(), StoreFault::None);
        }
        EXPECT_EQ(SqliteGameServices(file).bestScores(), want);
    }
}

// A read-only file still shows its bests; a new one is kept for the session and named as lost
// when the game ends before the file could take it.
TEST(GameServices, AReadOnlyFileShowsItsBestsAndNamesTheOnesItCouldNotKeep) {
    test::TempDir dir;
    const auto file = dir / "leaderboards.db";
    SqliteGameServices(file).reportScore("lb_a", 100);
    std::string err;
    {
        test::FaultVfs readOnly(0, 0, true);
        testing::internal::CaptureStderr();
        {
            SqliteGameServices g(file);
            EXPECT_FALSE(g.persistent());
            EXPECT_EQ(g.fault(), StoreFault::ReadOnly);
            EXPECT_EQ(g.bestScores(), (std::vector<LeaderboardScore>{{"lb_a", 100}}));
            g.reportScore("lb_a", 120);
            g.reportScore("lb_b", 4);
            EXPECT_EQ(g.bestScores(), (std::vector<LeaderboardScore>{{"lb_a", 120}, {"lb_b", 4}}));
        }
        err = testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(err.find("lost: lb_a 120, lb_b 4"), std::string::npos) << err;
    EXPECT_EQ(SqliteGameServices(file).bestScores(), (std::vector<LeaderboardScore>{{"lb_a", 100}}));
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
