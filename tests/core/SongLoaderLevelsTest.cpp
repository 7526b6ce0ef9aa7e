// The built-in levels' data: assets/levels.json, the shipped rhythm data, and that both match
// the songs the generator writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/LevelCatalog.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmData.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

const std::filesystem::path kLevels = std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets/levels.json";

TEST(SongLoaderLevels, ShippedDataCoversEveryGeneratedSong) {
    std::string error;
    auto catalog = LevelCatalog::load(kLevels, error);
    ASSERT_TRUE(catalog) << error;
    ASSERT_EQ(catalog->levels().size(), 18u);

    const std::filesystem::path manifestFile = std::filesystem::path(ZANTIRO_BINARY_DIR) / "songs/manifest.json";
    if (!std::filesystem::exists(manifestFile)) GTEST_SKIP() << "no generated songs (build the songs target)";
    const nlohmann::json manifest = nlohmann::json::parse(std::ifstream(manifestFile));
    ASSERT_EQ(manifest["levels"].size(), catalog->levels().size());
    for (size_t i = 0; i < catalog->levels().size(); ++i) {
        const LevelCatalog::Level& level = catalog->levels()[i];
        const nlohmann::json& song = manifest["levels"][i];
        SCOPED_TRACE(level.songFile);
        EXPECT_EQ(level.songFile, song["file"].get<std::string>());
        EXPECT_EQ(level.displayName, song["title"].get<std::string>());
        EXPECT_EQ(level.generatorVersion, song["generatorVersion"].get<int>());
        EXPECT_TRUE(PlayerController::isSafeSongName(level.songFile));
        // One onset track and one beat track covering the song: the road ends where the song does.
        const double seconds = song["seconds"].get<double>();
        const OnsetTrack* onsets = level.rhythm->onsetTrack();
        const BeatTrack* beats = level.rhythm->beatTrack();
        ASSERT_TRUE(onsets && beats);
        ASSERT_FALSE(onsets->empty());
        ASSERT_FALSE(beats->empty());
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
    EXPECT_EQ(pc->Songname[2], "song03.mp3");
    EXPECT_TRUE(pc->analyzer);
    EXPECT_TRUE(pc->player);
    ASSERT_TRUE(SoundManager::Instance());
    ASSERT_EQ(SoundManager::Instance()->LevelSongname.size(), 18u);
    EXPECT_FALSE(SoundManager::Instance()->LevelSongname[0].empty());
}

TEST(SongLoaderLevels, BadLevelFilesAreRefusedWithTheReason) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "rhythm");
    std::ofstream(dir / "rhythm/a.json") << R"({"version":1,"onsets":[[0.5,0.9]],"beats":[[0.5,120]]})";
    struct Case {
        const char* text;
        const char* reason;
    };
    for (Case c : {Case{"[]", "\"levels\" array"},
                   Case{R"({"levels":[{"Songname":"a.mp3","LevelSongname":"A"}]})", "\"rhythm\""},
                   Case{R"({"levels":[{"level":2,"Songname":"a.mp3","LevelSongname":"A","rhythm":"rhythm/a.json"}]})",
                        "\"level\" must be 1"},
                   Case{R"({"levels":[{"Songname":"a.mp3","LevelSongname":"A","rhythm":"rhythm/missing.json"}]})",
                        "missing.json"}}) {
        SCOPED_TRACE(c.text);
        static int n = 0;
        const std::filesystem::path file = dir / ("levels" + std::to_string(++n) + ".json");
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(LevelCatalog::load(file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace zantiro
