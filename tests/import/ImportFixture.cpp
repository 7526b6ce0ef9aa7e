/*
 * Implements the shared fixture for the import tests. Helpers synthesise small WAV and MP3 files
 * in a temporary directory and assemble a cut-down scene from the real Main.json; the fixture
 * loads that scene and steps its frames. File listing and decoding run on worker threads, so the
 * waiting methods alternate short real sleeps with single frames until the work ends or a deadline
 * passes. The storage stub can hold a directory's listing, which blocks the worker until the test
 * thread lets go.
 */
#include "ImportFixture.h"

#include <lame/lame.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/GameManager.h"
#include "import/AndroidJavaUti.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selection.h"
#include "ui/UIManager.h"

namespace zantiro::test {

using nlohmann::json;

namespace {

std::vector<float> tone(double seconds, int rate) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        // Clicks every half second over a quiet tone: something for the analyser to find.
        const double t = static_cast<double>(i) / rate;
        // The click lasts 10 ms, so at 22050 Hz it covers samples 0 to 220 of each half second.
        // Tone and click together peak at 0.2 + 0.8 = 1.0, which still fits 16-bit PCM without
        // clipping.
        const double click = std::fmod(t, 0.5) < 0.01 ? 0.8 : 0.0;
        s[i] = static_cast<float>(0.2 * std::sin(2 * M_PI * 440 * t) + click);
    }
    return s;
}

json mainScene() {
    std::ifstream in(ZANTIRO_SOURCE_DIR "/assets/scenes/Main.json");
    const json main = json::parse(in);
    json scene = json::parse(R"({
      "scene": "Main",
      "objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "playerController": "RunController",
          "radial": "Canvas/SaveMEUI"}]},
        {"name": "Services", "components": [
          {"type": "ScoreManager", "executionOrder": -20},
          {"type": "CoinManager", "executionOrder": -20},
          {"type": "SoundManager", "executionOrder": -20, "Easybackground": {}}]},
        {"name": "RunController", "position": [0, 0, 66], "components": [{"type": "PlayerController", "enabled": false}]}
      ]})");
    scene["templates"] = json::object();
    scene["templates"]["BrowserItem"] = main["templates"]["BrowserItem"];
    scene["templates"]["RecentItem"] = main["templates"]["RecentItem"];
    for (const json& o : main["objects"])
        for (const char* name : {"Canvas", "CharacterSelectionUI", "UIManager", "AdsController"})
            if (o["name"] == name) scene["objects"].push_back(o);
    return scene;
}

}  // namespace

void writeWav(const std::filesystem::path& file, double seconds, int sampleRate) {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from this helper only; the calling test carries on without the file.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    const std::vector<float> s = tone(seconds, sampleRate);
    sf_writef_float(f, s.data(), static_cast<sf_count_t>(s.size()));
    sf_close(f);
}

void writeMp3(const std::filesystem::path& file, double seconds, int sampleRate) {
    const std::vector<float> s = tone(seconds, sampleRate);
    lame_t lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_brate(lame, 64);
    lame_set_mode(lame, MONO);
    lame_set_bWriteVbrTag(lame, 1);  // the Xing/LAME header: the exact length is declared
    ASSERT_GE(lame_init_params(lame), 0);
    // LAME's worst case for one encode call is 1.25 bytes per sample plus 7200; the extra 16384
    // leaves room for the flush. Two seconds at 22050 Hz give 55125 + 7200 + 16384 = 78709 bytes.
    std::vector<unsigned char> out(s.size() * 5 / 4 + 7200 + 16384);
    const int n = lame_encode_buffer_ieee_float(lame, s.data(), nullptr, static_cast<int>(s.size()), out.data(),
                                                static_cast<int>(out.size()));
    ASSERT_GE(n, 0);
    const int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    ASSERT_GE(m, 0);
    out.resize(static_cast<size_t>(n + m));
    unsigned char tag[4096];
    // The tag is complete only after the flush and must be fetched before lame_close. It
    // overwrites the placeholder frame LAME put at the start of the stream, so the file's length
    // doesn't change.
    const size_t len = lame_get_lametag_frame(lame, tag, sizeof tag);
    std::memcpy(out.data(), tag, std::min(len, out.size()));
    lame_close(lame);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

void ImportTest::SetUp() {
    AndroidJavaUti::resetForTests();
    Selection::Clear();
    GameManager::isRestart = false;
    std::filesystem::create_directories(dir / "data");
    std::filesystem::create_directories(dir / "music");
    storage.data = dir / "data";
    storage.root = (dir / "music").string();
    // The engine keeps a plain pointer. The fixture declares storage before world, so world is
    // destroyed first.
    world.engine().services().storage = &storage;
    world.input();  // a scripted keyboard and finger
    Log::captureEvents(true);
    Log::captureMessages(true);
    Log::clearCaptured();
}

void ImportTest::TearDown() {
    // An import a test abandoned may still be decoding, so wait for the worker before the
    // fixture's members, including the temporary directory, are destroyed. A test that loaded no
    // scene has no UIManager, and nothing to wait for.
    if (auto* b = UIManager::Instance() ? UIManager::Instance()->Browser.get() : nullptr)
        if (auto* si = b->GetComponentInChildren<SongImporter>(true)) si->importer.waitIdle();
    Log::captureEvents(false);
    Log::captureMessages(false);
    AndroidJavaUti::resetForTests();
    Selection::Clear();
}

void ImportTest::open(const std::string& directory) {
    world.prefs().SetInt("ForFirstTime", 1);
    world.prefs().SetString("currentDirectory", directory);
    world.loadSceneJson(mainScene());
    frames(1);
    // The score service stores the storage root at start, as at every launch; a test's choice wins.
    world.prefs().SetString("currentDirectory", directory);
    UIManager::Instance()->OpenBrowser();
    frames(1);
    // Waiting on a held directory would use up the full 10 s and fail, so such a test calls letGo
    // and then listed itself.
    if (!storage.held(directory)) listed();
}

void ImportTest::listed() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (browser().reading() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frames(1);
    }
    ASSERT_FALSE(browser().reading()) << "the folder was not read";
    frames(1);  // its rows
}

void TestStorage::hold(const std::string& dir) {
    // The test thread changes the set while a worker's listing looks it up, hence the lock. Paths
    // match as exact strings.
    std::lock_guard lock(heldMutex_);
    held_.insert(dir);
}

void TestStorage::letGo(const std::string& dir) {
    std::lock_guard lock(heldMutex_);
    held_.erase(dir);
}

bool TestStorage::held(const std::string& dir) {
    std::lock_guard lock(heldMutex_);
    return held_.count(dir) > 0;
}

void TestStorage::waitWhileHeld(const std::string& dir) {
    // The lock is taken afresh for each check, so letGo can get in between. The 20 s limit frees
    // the worker even if a test never lets go, and outlasts the 10 s in listed, which therefore
    // fails first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (held(dir) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ImportTest::loadHome() {
    world.prefs().SetInt("ForFirstTime", 1);
    world.loadSceneJson(mainScene());
    frames(1);
}

void ImportTest::waitImport(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Ends on success, failure or abandonment alike, so callers check the outcome themselves. If
    // the import is already over, no frame is run.
    while (importer().importing() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        frames(1);
    }
    ASSERT_FALSE(importer().importing()) << "import did not end";
}

Browser& ImportTest::browser() {
    Browser* b = UIManager::Instance()->Browser->GetComponentInChildren<Browser>(true);
    // ASSERT needs a function returning void, so this uses EXPECT.
    EXPECT_NE(b, nullptr);
    return *b;
}

SongImporter& ImportTest::importer() {
    return *UIManager::Instance()->Browser->GetComponentInChildren<SongImporter>(true);
}

std::vector<std::string> ImportTest::itemTexts(const Ref<SceneObject>& panel) {
    std::vector<std::string> out;
    for (Transform* t : panel->transform().children()) {
        if (!t->gameObject().activeSelf()) continue;  // on its way out
        // A child without a label adds nothing, so positions in the result can differ from child
        // indices.
        if (Label* l = t->gameObject().GetComponentInChildren<Label>(true)) out.push_back(l->text);
    }
    return out;
}

bool ImportTest::browserShown() { return UIManager::Instance()->Browser->activeInHierarchy(); }

std::string ImportTest::message() {
    Label* l = browser().messageLabel.get();
    // Looks only at the label's own active flag, not its parents'. A missing or switched-off label
    // reads as an empty string.
    return l && l->gameObject().activeSelf() ? l->text : std::string();
}

std::string ImportTest::dirPath(const std::string& name) const {
    return name.empty() ? dir.path().string() : (dir / name).string();
}

}  // namespace zantiro::test
