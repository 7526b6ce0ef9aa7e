/*
 * Checks which names count as songs and how the one-time move of songs into songs/ treats
 * everything else in a data folder. The migration test fills a temporary folder with real files, a
 * folder and a link, runs migrate() twice, and compares the disk by content and by kind.
 */
#include "platform/files/DataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace zantiro {
namespace {

TEST(DataFolder, ASongNameIsAPlainFileNameWithAnAudioExtension) {
    // The extension matches in either case, and only the last one counts: "x.y.mp3" is a song,
    // while "song.mp3.part" below is not.
    for (const char* ok : {"song01.mp3", "My Song.FLAC", "a.ogg", "b.opus", "c.wav", "d.m4a", "e.aac", "x.y.mp3"})
        EXPECT_TRUE(DataFolder::isSongFileName(ok)) << ok;
    // Path separators of both styles, a leading dot, a control character and a bare extension are
    // refused even when the name ends in ".mp3".
    for (const char* bad : {"", "prefs.db", "leaderboards.db", "prefs.db-wal", "notifications.json", "song01",
                            ".mp3", ".hidden.mp3", "../song.mp3", "sub/song.mp3", "a\\b.mp3", "rhythm-cache",
                            "songs", "tab\t.mp3", "song.mp3.part"})
        EXPECT_FALSE(DataFolder::isSongFileName(bad)) << bad;
}

// The layout before songs/: cached songs beside the stores. They move; the stores, the rhythm
// cache and anything that is no song stay; a name songs/ already holds is not overwritten.
TEST(DataFolder, MigrationMovesOnlyCachedSongsAndLosesNothing) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path data = dir.path();
    auto write = [](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    };
    write(data / "song01.mp3", "one");
    write(data / "song02.ogg", "two, old");
    // The two copies differ in text, so the reads below tell which one survived on each side.
    write(data / "songs/song02.ogg", "two, newer");
    write(data / "prefs.db", "store");
    write(data / "leaderboards.db", "board");
    write(data / "rhythm-cache/abc.json", "{}");
    // Both carry a song's name, so the name test alone would move them; migrate() must also look
    // at the kind of entry.
    fs::create_directory(data / "folder.mp3");
    fs::create_symlink(data / "prefs.db", data / "link.mp3");

    const auto moved = DataFolder::migrate(data);
    EXPECT_EQ(moved, std::vector<std::string>{"song01.mp3"});
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(data / "songs/song01.mp3"), "one");
    EXPECT_FALSE(fs::exists(data / "song01.mp3"));
    EXPECT_EQ(read(data / "songs/song02.ogg"), "two, newer");
    EXPECT_EQ(read(data / "song02.ogg"), "two, old");
    EXPECT_EQ(read(data / "prefs.db"), "store");
    EXPECT_EQ(read(data / "leaderboards.db"), "board");
    EXPECT_TRUE(fs::exists(data / "rhythm-cache/abc.json"));
    EXPECT_TRUE(fs::is_directory(data / "folder.mp3"));
    EXPECT_TRUE(fs::is_symlink(data / "link.mp3"));
    // The old song02.ogg still lies beside songs/, yet a second run reports nothing for it.
    EXPECT_TRUE(DataFolder::migrate(data).empty());  // once
}

}  // namespace
}  // namespace zantiro
