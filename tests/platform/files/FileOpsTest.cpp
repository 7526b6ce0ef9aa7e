/*
 * Exercises atomic writing and moving aside on real files in a temporary folder. Each test changes
 * the disk through the call under test, then reads the files back or looks at the folder itself.
 * The error string is both a failure message and, for calls meant to fail, part of what is
 * checked.
 */
#include "platform/files/FileOps.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::string s, error;
    readFile(p, s, error);
    return s;
}

TEST(FileOps, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeFileAtomically(dir / "a.json", "first", error)) << error;
    ASSERT_TRUE(writeFileAtomically(dir / "a.json", "second", error)) << error;
    EXPECT_EQ(contents(dir / "a.json"), "second");
    // Counts the folder's entries: one means a.json alone, so a temporary left behind under
    // whatever name would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    EXPECT_FALSE(writeFileAtomically(dir / "no" / "a.json", "x", error));
    EXPECT_NE(error.find("no/a.json"), std::string::npos) << error;
}

TEST(FileOps, MoveAsideNeverReplacesAnEarlierCopy) {
    test::TempDir dir;
    std::string error;
    std::ofstream(dir / "prefs.db") << "one";
    fs::path first = moveAside(dir / "prefs.db", error);
    std::ofstream(dir / "prefs.db") << "two";
    fs::path second = moveAside(dir / "prefs.db", error);  // most likely within the same second
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    EXPECT_EQ(contents(first), "one");
    EXPECT_EQ(contents(second), "two");
    EXPECT_FALSE(fs::exists(dir / "prefs.db"));

    // The second move took prefs.db away, so there is nothing left to move.
    EXPECT_TRUE(moveAside(dir / "prefs.db", error).empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zantiro
