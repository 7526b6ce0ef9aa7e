// The built-in levels' data: assets/levels.json, the shipped rhythm data, and that both match
// the songs the generator writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/LevelCatalog.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "platform/files/DataFolder.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmData.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

// Tests what LevelCatalog::load makes of good and bad levels files. The shipped file is held
// against the manifest in the build folder, entry by entry, and the Main scene is then started to
// see the same 18 songs reach the controller and the sound manager. The remaining tests write
// small files into a temporary folder. They separate two outcomes: a file without a usable list
// gives no catalog and an error text, while one bad entry still gives a catalog, with the problem
// noted on that entry alone.
const std::filesystem::path kLevels = std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets/levels.json";

TEST(SongLoaderLevels, ShippedDataCoversEveryGeneratedSong) {
    std::string error;
    auto catalog = LevelCatalog::load(kLevels, error);
    ASSERT_TRUE(catalog) << error;
    ASSERT_EQ(catalog->levels().size(), 18u);

    // The manifest exists only once the songs are built, so the checks that need just the shipped
    // file come before the skip and run either way.
    const std::filesystem::path manifestFile = std::filesystem::path(ZANTIRO_BINARY_DIR) / "songs/manifest.json";
    if (!std::filesystem::exists(manifestFile)) GTEST_SKIP() << "no generated songs (build the songs target)";
    const nlohmann::json manifest = nlohmann::json::parse(std::ifstream(manifestFile));
    // The loop reads both lists with one index, so a difference in length has to end the test
    // here; indexing a const JSON array past its end is undefined.
    ASSERT_EQ(manifest["levels"].size(), catalog->levels().size());
    for (size_t i = 0; i < catalog->levels().size(); ++i) {
        const LevelCatalog::Level& level = catalog->levels()[i];
        const nlohmann::json& song = manifest["levels"][i];
        SCOPED_TRACE(level.songFile);
        EXPECT_EQ(level.songFile, song["file"].get<std::string>());
        EXPECT_EQ(level.displayName, song["title"].get<std::string>());
        EXPECT_EQ(level.generatorVersion, song["generatorVersion"].get<int>());
        EXPECT_TRUE(DataFolder::isSongFileName(level.songFile));
        // One onset track and one beat track covering the song: the road ends where the song does.
        const double seconds = song["seconds"].get<double>();
        const OnsetTrack* onsets = level.rhythm->onsetTrack();
        const BeatTrack* beats = level.rhythm->beatTrack();
        // Fatal because both pointers are dereferenced below; the same holds for the emptiness
        // checks before front() and back().
        ASSERT_TRUE(onsets && beats);
        ASSERT_FALSE(onsets->empty());
        ASSERT_FALSE(beats->empty());
        // For a song of 180 seconds the first onset must come before 10, and the last onset and
        // last beat after 165 but no later than 180.
        EXPECT_LT(onsets->features().front().timeSeconds, 10.0);
        EXPECT_GT(onsets->features().back().timeSeconds, seconds - 15.0);
        EXPECT_LE(onsets->features().back().timeSeconds, seconds);
        EXPECT_GT(beats->features().back().timeSeconds, seconds - 15.0);
        EXPECT_LE(beats->features().back().timeSeconds, seconds);
    }
}

TEST(SongLoaderLevels, MainSceneTakesTheLevelsFromTheFile) {
    test::GameWorld world;
    world.loadScene("Main");
    world.step();
    auto* pc = world.engine().FindObjectOfType<PlayerController>();
    ASSERT_TRUE(pc);
    ASSERT_EQ(pc->Songname.size(), 18u);
    ASSERT_EQ(pc->SongsRhythmData.size(), 18u);
    // The list counts from 0, so index 2 is level 3.
    EXPECT_EQ(pc->Songname[2], "song03.mp3");
    EXPECT_TRUE(pc->analyzer);
    EXPECT_TRUE(pc->player);
    ASSERT_TRUE(SoundManager::Instance());
    ASSERT_EQ(SoundManager::Instance()->LevelSongname.size(), 18u);
    EXPECT_FALSE(SoundManager::Instance()->LevelSongname[0].empty());
}

TEST(SongLoaderLevels, AFileThatIsNoLevelsFileIsRefusedWithTheReason) {
    test::TempDir dir;
    // A wrong top-level type, an object whose "levels" is no array, and text that does not parse
    // must all end in the same kind of message.
    for (const char* text : {"[]", "{\"levels\": 3}", "not json"}) {
        SCOPED_TRACE(text);
        static int n = 0;
        const std::filesystem::path file = dir / ("levels" + std::to_string(++n) + ".json");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // load opens the file.
        std::ofstream(file) << text;
        std::string error;
        EXPECT_FALSE(LevelCatalog::load(file, error));
        EXPECT_NE(error.find("\"levels\" array"), std::string::npos) << error;
    }
}

TEST(SongLoaderLevels, ADamagedEntryOrRhythmFileMarksOnlyItsLevel) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "rhythm");
    std::ofstream(dir / "rhythm/a.json") << R"({"version":1,"onsets":[[0.5,0.9]],"beats":[[0.5,120]]})";
    // Cut off inside the onset list: the file is found but cannot be parsed, unlike missing.json
    // below.
    std::ofstream(dir / "rhythm/broken.json") << R"({"version":1,"onsets":[[0.5,)";
    // Names neither "level" nor "generatorVersion" and is still expected to be playable, so both
    // keys may be left out.
    const std::string good = R"({"Songname":"a.mp3","LevelSongname":"A","rhythm":"rhythm/a.json"})";
    // Real, readable rhythm files, named by a way out of the levels file's folder.
    const std::string climbing = "../" + dir.path().filename().string() + "/rhythm/a.json";
    const std::string absolute = (dir.path() / "rhythm/a.json").string();
    struct Case {
        const char* what;
        std::string entry;   // level 2 of three
        const char* reason;  // in its problem
    };
    for (const Case& c :
         {Case{"no rhythm file named", R"({"Songname":"b.mp3","LevelSongname":"B"})", "\"rhythm\""},
          Case{"numbered out of order", R"({"level":5,"Songname":"b.mp3","LevelSongname":"B","rhythm":"rhythm/a.json"})",
               "\"level\" must be 2"},
          Case{"missing rhythm file", R"({"Songname":"b.mp3","LevelSongname":"B","rhythm":"rhythm/missing.json"})",
               "missing.json"},
          Case{"damaged rhythm file", R"({"Songname":"b.mp3","LevelSongname":"B","rhythm":"rhythm/broken.json"})",
               "broken.json"},
          Case{"not an object", "17", "expected an object"},
          Case{"rhythm path climbing out", R"({"Songname":"b.mp3","LevelSongname":"B","rhythm":")" + climbing + "\"}",
               "inside the asset folder"},
          Case{"absolute rhythm path", R"({"Songname":"b.mp3","LevelSongname":"B","rhythm":")" + absolute + "\"}",
               "inside the asset folder"},
          Case{"version of another kind", R"({"Songname":"b.mp3","LevelSongname":"B","rhythm":"rhythm/a.json","generatorVersion":"x"})",
               "generatorVersion"}}) {
        SCOPED_TRACE(c.what);
        static int n = 0;
        const std::filesystem::path file = dir / ("levels" + std::to_string(++n) + ".json");
        // The damaged entry always stands between two good ones, so both an earlier and a later
        // neighbour are checked.
        std::ofstream(file) << "{\"levels\":[" << good << "," << c.entry << "," << good << "]}";
        std::string error;
        auto catalog = LevelCatalog::load(file, error);
        ASSERT_TRUE(catalog) << error;
        ASSERT_EQ(catalog->levels().size(), 3u);
        const auto& damaged = catalog->levels()[1];
        EXPECT_FALSE(damaged.playable());
        // Holds even where the entry names the good a.json and only its number or version is
        // wrong.
        EXPECT_FALSE(damaged.rhythm);
        EXPECT_NE(damaged.problem.find(c.reason), std::string::npos) << damaged.problem;
        // The position in the message counts from 0, while the "level" key counts from 1: the
        // second entry is levels[1] and must be numbered 2.
        EXPECT_NE(damaged.problem.find("levels[1]"), std::string::npos) << damaged.problem;
        // Even the bare 17, which carries no name at all, must come out with something to display.
        EXPECT_FALSE(damaged.displayName.empty());
        for (size_t i : {0u, 2u}) {
            EXPECT_TRUE(catalog->levels()[i].playable());
            EXPECT_TRUE(catalog->levels()[i].rhythm);
            // The damaged entry keeps its place, so the last good one is still number 3 and does
            // not move up to 2.
            EXPECT_EQ(catalog->levels()[i].number, static_cast<int>(i) + 1);
        }
    }
}

}  // namespace
}  // namespace zantiro
