// The play-my-song panel for tests: Main.json's interface (canvas, interface manager, browser
// panel and its item template) around stand-ins for the core, on a storage service whose root,
// roots and listing failures a test chooses, with small audio files made on the spot.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "import/Browser.h"
#include "import/SongImporter.h"
#include "platform/files/StoragePaths.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace zantiro::test {

class TestStorage : public StoragePaths {
public:
    std::filesystem::path data;
    std::string root;
    std::vector<std::string> rootList{"/"};
    std::set<std::string> failing;  // directories whose listing fails after the first entry

    std::filesystem::path dataFolder() override { return data; }
    std::string storageRoot() override { return root; }
    std::vector<std::string> roots() override { return rootList; }
    Listing subdirectories(const std::string& dir) override { return maybeFail(dir, StoragePaths::subdirectories(dir)); }
    Listing files(const std::string& dir) override { return maybeFail(dir, StoragePaths::files(dir)); }

    // A directory whose listing hangs (as on a slow network drive) until it is let go.
    void hold(const std::string& dir);
    void letGo(const std::string& dir);
    bool held(const std::string& dir);

private:
    std::mutex heldMutex_;
    std::set<std::string> held_;
    Listing maybeFail(const std::string& dir, Listing l) {
        waitWhileHeld(dir);
        if (!failing.count(dir)) return l;
        if (l.paths.size() > 1) l.paths.resize(1);
        l.error = "cannot list " + dir + ": Input/output error";
        return l;
    }
    void waitWhileHeld(const std::string& dir);
};

// Audio files of `seconds` of a tone.
void writeWav(const std::filesystem::path& file, double seconds, int sampleRate = 22050);
void writeMp3(const std::filesystem::path& file, double seconds, int sampleRate = 22050);

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the scene with "currentDirectory" = `directory` (and "ForFirstTime" 1), opens the
    // browser panel and runs frames until the folder is read (unless the storage holds it).
    void open(const std::string& directory);
    // Frames until the browser has read its folder (a worker reads it), at most 10 s of real time.
    void listed();
    void loadHome();  // the scene at home, the browser closed
    void frames(int n = 1) { world.step(n, 1.0f / 60); }
    // Frames until the importer is idle (decoding runs on a worker thread), at most `seconds` of real time.
    void waitImport(double seconds = 10);

    Browser& browser();
    SongImporter& importer();
    std::vector<std::string> itemTexts(const Ref<SceneObject>& panel);
    bool browserShown();
    std::string message();
    std::string dirPath(const std::string& name = "") const;

    TempDir dir;
    TestStorage storage;
    GameWorld world;
};

}  // namespace zantiro::test
