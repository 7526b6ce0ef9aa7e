/*
 * Checks the analytics log on disk: one JSON object per line, appended across service instances,
 * and a single warning when the file cannot be written. The tests log events into a temporary
 * folder, then parse the file again or inspect the captured error output.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "platform/services/desktop/FileAnalyticsService.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

// A line that is not valid JSON makes parse throw, which fails the test that called it.
std::vector<nlohmann::json> lines(const std::filesystem::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(FileAnalyticsService, AppendsOneJsonLinePerEvent) {
    test::TempDir dir;
    {
        FileAnalyticsService a(dir.path());
        a.logEvent("Level_No_", "Level", 999);
        a.logEvent("Level_type_play_my_song");
    }
    FileAnalyticsService(dir.path()).logEvent("Level_Over");  // a later session appends

    const auto got = lines(dir / "analytics.jsonl");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["event"], "Level_No_");
    EXPECT_EQ(got[0]["parameter"], "Level");
    EXPECT_EQ(got[0]["value"], 999);
    EXPECT_EQ(got[1]["event"], "Level_type_play_my_song");
    // An event logged without a parameter leaves both keys out instead of writing empty values.
    EXPECT_FALSE(got[1].contains("parameter"));
    EXPECT_FALSE(got[1].contains("value"));
    EXPECT_EQ(got[2]["event"], "Level_Over");
    for (const auto& j : got) {
        // A missing time reads as empty text and fails the pattern, which asks for UTC with
        // milliseconds.
        EXPECT_TRUE(std::regex_match(j.value("time", ""), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
            << j.dump();
    }
}

TEST(FileAnalyticsService, AnUnwritableFileDropsEventsWithOneWarning) {
    test::TempDir dir;
    // The folder does not exist, so the log file cannot be opened.
    FileAnalyticsService a(dir / "missing-folder");
    testing::internal::CaptureStderr();
    a.logEvent("Level_Completed");
    a.logEvent("Level_Completed");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("analytics.jsonl"), std::string::npos) << err;
    // The first and last mention are at the same place, so the file is named exactly once for two
    // events.
    EXPECT_EQ(err.find("analytics.jsonl"), err.rfind("analytics.jsonl")) << "warned once: " << err;
}

}  // namespace
}  // namespace zantiro
