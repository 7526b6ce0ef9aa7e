// The configure-time check that the shipped rhythm data matches the generator's song version.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "songs/SongGeneratorVersion.h"

namespace {

// Runs the CMake check script as a child process on a JSON text and a version, and reads its
// verdict from the exit status. Both tests go through runCheck, which writes the text to a
// temporary file, builds the command line and deletes the directory before returning. The first
// test feeds it small hand-made documents, the second the project's own levels file with the
// generator's version constant.
int runCheck(const std::string& levelsJson, int version) {
    // The process id keeps test processes that run side by side out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("zantiro-version-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "levels.json";
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before cmake reads it.
    std::ofstream(file) << levelsJson;
    std::string command = "cmake -DLEVELS_JSON=" + file.string() + " -DVERSION=" + std::to_string(version) + " -P " +
                          ZANTIRO_SOURCE_DIR "/tools/songs/RhythmVersionCheck.cmake > " + (dir / "log").string() + " 2>&1";
    int status = std::system(command.c_str());
    std::filesystem::remove_all(dir);
    return status;
}

TEST(RhythmVersionCheck, PassesOnlyWhenEveryLevelRecordsTheCurrentVersion) {
    // A missing cmake would also give a nonzero status, and the cases that expect a failure would
    // then pass without the script having run.
    if (std::system("cmake --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "cmake is not on PATH";
    struct Case {
        const char* name;
        const char* json;
        bool passes;
    };
    const Case cases[] = {
        {"all current", R"([{"level":1,"generatorVersion":3},{"level":2,"generatorVersion":3}])", true},
        {"one stale", R"([{"level":1,"generatorVersion":3},{"level":2,"generatorVersion":2}])", false},
        {"one missing", R"([{"level":1,"generatorVersion":3},{"level":2}])", false},
        {"object form", R"({"levels":[{"level":1,"generatorVersion":3}]})", true},
        {"object form, stale", R"({"levels":[{"level":1,"generatorVersion":4}]})", false},
        {"version for all levels", R"({"generatorVersion":3,"levels":[{"level":1},{"level":2}]})", true},
        {"own version beats the shared one", R"({"generatorVersion":3,"levels":[{"level":1,"generatorVersion":2}]})", false},
        {"not JSON", "levels: 1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runCheck(c.json, 3) == 0, c.passes) << c.name;
    }
}

TEST(RhythmVersionCheck, TheProjectsOwnLevelsFileMatchesTheGenerator) {
    std::filesystem::path levels = ZANTIRO_SOURCE_DIR "/assets/levels.json";
    if (!std::filesystem::exists(levels)) GTEST_SKIP() << "no assets/levels.json yet";
    if (std::system("cmake --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "cmake is not on PATH";
    std::ifstream in(levels);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(runCheck(text, zantiro::songs::kSongGeneratorVersion), 0);
}

}  // namespace
