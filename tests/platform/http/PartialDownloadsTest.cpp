// Unfinished downloads left by a killed process are cleared at start-up; a download in flight and
// everything that is not a partial download stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/http/PartialDownloads.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

TEST(PartialDownloads, StaleOnesAreRemovedAndNothingElse) {
    test::TempDir dir;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    auto file = [&](const char* name, bool stale) {
        std::ofstream(dir / name) << "bytes";
        if (stale) fs::last_write_time(dir / name, old);
    };
    file("song01.mp3.part", true);   // left by a killed download
    file("song02.mp3.part", false);  // still being written
    file("song03.mp3", true);        // a finished song
    fs::create_directory(dir / "folder.part");
    fs::create_symlink("/dev/full", dir / "song04.mp3.part");

    const auto removed = removeStalePartialDownloads(dir.path());
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "song01.mp3.part"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "song04.mp3.part")));
    EXPECT_TRUE(fs::exists(dir / "song02.mp3.part"));
    EXPECT_TRUE(fs::exists(dir / "song03.mp3"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.part"));
    EXPECT_TRUE(removeStalePartialDownloads(dir / "absent").empty());
}

}  // namespace
}  // namespace zantiro
