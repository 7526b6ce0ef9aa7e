// A small game scene for the song loader: managers, the run controller with three levels, the
// rhythm analyser and player, and the loading cover; a fault-injecting song server on 127.0.0.1
// and a fresh data folder for the song cache.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmAnalyzer.h"
#include "platform/rhythm/RhythmData.h"
#include "platform/rhythm/RhythmPlayer.h"
#include "platform/ui/Label.h"
#include "support/FaultServer.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"
#include "support/MonoWav.h"

namespace zantiro::test {

// A mono 16-bit WAV of `seconds` with a click every half second: decodable, small, analysable.
inline std::string clickWav(double seconds, int sampleRate = 22050) {
    // Half a second in samples: 11025 at the default rate. The index modulo this restarts the
    // click, the first one at time 0.
    const uint32_t period = static_cast<uint32_t>(sampleRate / 2);
    return monoWav(seconds, sampleRate, [period](uint32_t i) {
        const uint32_t k = i % period;
        // A click is 400 samples, about 18 ms at 22050 Hz, of a sine near 3.2 kHz that fades
        // linearly to silence. The 0.8 peak keeps the scaled value within 16 bits.
        const double v = k < 400 ? 0.8 * std::sin(k * 0.9) * (1.0 - k / 400.0) : 0.0;
        return v * 32767;
    });
}

// The same click pattern as clickWav, but as float samples placed straight in a clip, for songs
// that reach the game without a file or a decoder. Three seconds give 66150 samples and six
// clicks.
inline ClipPtr clickClip(double seconds, int sampleRate = 22050) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = sampleRate;
    clip->channels = 1;
    clip->samples.resize(static_cast<size_t>(seconds * sampleRate));
    const size_t period = static_cast<size_t>(sampleRate / 2);
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        const size_t k = i % period;
        clip->samples[i] = k < 400 ? 0.8f * std::sin(k * 0.9f) * (1.0f - k / 400.0f) : 0.0f;
    }
    return clip;
}

// Rhythm data that a built-in level ships: onsets every half second, a steady 120 BPM.
inline std::shared_ptr<const RhythmData> shippedRhythm(int onsets) {
    // Onsets and beats share their times, 0.5 s apart, which is what 120 BPM means; 8 of them run
    // from 0 to 3.5 s. A count of 0 gives two empty tracks.
    std::vector<Onset> o;
    std::vector<Beat> b;
    for (int i = 0; i < onsets; ++i) {
        o.push_back({0.5f * i, 0.9f});
        b.push_back({0.5f * i, 120.0f});
    }
    RhythmData d;
    d.addTrack(OnsetTrack(std::move(o)));
    d.addTrack(BeatTrack(std::move(b)));
    return std::make_shared<const RhythmData>(std::move(d));
}

// Builds the scene for the given song names. The controller and the UIManager find their labels
// and panels by path, such as "Canvas/LoadingScreen/Title", so a renamed or moved panel needs its
// paths changed too.
inline nlohmann::json songScene(const std::vector<std::string>& songnames) {
    using nlohmann::json;
    // One empty slot per song name, so that every level's index exists in both background lists.
    json slots = json::array();
    for (size_t i = 0; i < songnames.size(); ++i) slots.push_back(json::object());
    auto panel = [](const char* name, bool active) {
        return json{{"name", name}, {"active", active}, {"components", {{{"type", "Panel"}}}}};
    };
    // The cover, the message, the Internet panel and the actions start inactive and GameOptions
    // starts active. A test that finds one in the opposite state therefore knows the game switched
    // it.
    json loading = panel("LoadingScreen", false);
    loading["children"] = {
        {{"name", "Title"}, {"components", {{{"type", "Label"}, {"text", "LOADING..."}}}}},
        {{"name", "Progress"}, {"components", {{{"type", "Label"}, {"text", ""}}}}},
        {{"name", "SongMessage"}, {"active", false}, {"components", {{{"type", "Label"}, {"text", ""}}}}},
        panel("Internet", false), panel("SongActions", false)};
    json button = {{"name", "ButtonOver1"}, {"active", false}, {"components", {{{"type", "Button"}}}}};
    return {
        {"scene", "Main"},
        {"objects",
         {{{"name", "GameManager"},
           {"components", {{{"type", "GameManager"}, {"playerController", "RunController"}}}}},
          {{"name", "Services"},
           {"components",
            {{{"type", "ScoreManager"}, {"executionOrder", -20}},
             {{"type", "SoundManager"},
              {"executionOrder", -20},
              {"background", slots},
              {"Hardbackground", slots},
              {"Easybackground", json::object()},
              {"bgmSource", "Services/Music"},
              {"sfxSource", "Services/Effects"}}}},
           {"children",
            {{{"name", "Music"}, {"components", {{{"type", "AudioSource"}, {"channel", "music"}}}}},
             {{"name", "Effects"}, {"components", {{{"type", "AudioSource"}, {"channel", "sfx"}}}}}}}},
          {{"name", "RunController"},
           {"position", {0, 0, 66}},
           {"components",
            {{{"type", "PlayerController"},
              {"Songname", songnames},
              {"analyzer", "Rhythm"},
              {"player", "Rhythm"},
              {"songMessage", "Canvas/LoadingScreen/SongMessage"},
              {"songActions", "Canvas/LoadingScreen/SongActions"},
              {"loadingTitle", "Canvas/LoadingScreen/Title"}}}}},
          {{"name", "Rhythm"}, {"components", {{{"type", "RhythmAnalyzer"}}, {{"type", "RhythmPlayer"}}}}},
          {{"name", "Canvas"},
           {"components", {{{"type", "Panel"}}}},
           {"children",
            {loading, panel("GameOptions", true), panel("SwipeToBegin", false), panel("HowToPlay", false),
             button}}},
          {{"name", "UIManager"},
           {"components",
            {{{"type", "UIManager"},
              {"executionOrder", -10},
              {"Progress", "Canvas/LoadingScreen/Progress"},
              {"loadingScreen", "Canvas/LoadingScreen"},
              {"Internet", "Canvas/LoadingScreen/Internet"},
              {"GameOptions", "Canvas/GameOptions"},
              {"SwipeToBegin", "Canvas/SwipeToBegin"},
              {"HowToPlay", "Canvas/HowToPlay"},
              {"ButtonOver1", "Canvas/ButtonOver1"}}}}}}}};
}

// A test usually calls loadScene, adjusts the controller or server, calls startRun, then waits
// with runUntil for a captured event. Events pile up across scene loads, so clear the log before a
// second run; otherwise the wait ends at once on an event from the first.
class SongLoaderTest : public ::testing::Test {
protected:
    // The probe page served in SetUp begins with this text and the probeMarker setting holds it
    // too. A page without it makes the load fail as probe_without_marker.
    static constexpr const char* kMarker = "zantiro-songs-online";
    static std::string songPath(const std::string& name) { return std::string(PlayerController::kSongPath) + name; }

    void SetUp() override {
        Log::captureEvents(true);
        Log::captureMessages(true);
        Log::clearCaptured();
        world.setDataFolder(data.path());
        // Read, changed and written back so that the other time-outs keep their values. These
        // limits are well below runUntil's default 10 seconds, so a stalled download fails before
        // the test stops waiting.
        HttpTimeouts t = world.http().timeouts();
        t.connectSeconds = 2;
        t.totalSeconds = 3;
        t.lowSpeedSeconds = 1;  // a stalled download gives up after a second
        world.http().setTimeouts(t);
        world.settings().set("songServer", server.url(""));
        world.settings().set("probeUrl", server.url("/probe"));
        world.settings().set("probeMarker", kMarker);
        server.serve("/probe", std::string(kMarker) + "\n<html><body>songs</body></html>\n");
        // The songs last 2, 3 and 4 seconds, so a clip's length tells which of them was loaded.
        for (size_t i = 0; i < songs.size(); ++i) server.serve(songPath(songs[i]), clickWav(2.0 + i));
    }
    void TearDown() override {
        // The server stops while the world still exists; the world itself is destroyed later, with
        // the fixture's members.
        server.stop();
        Log::captureEvents(false);
        Log::captureMessages(false);
        Log::clearCaptured();
    }

    // Loads the scene (again: a restart) and gives the built-in levels their rhythm data.
    void loadScene() {
        world.loadSceneJson(songScene(songs));
        world.step();
        // The scene JSON carries no rhythm, so it is filled in after every load, on the controller
        // that pc() finds then. A test that wants damaged or thin data must replace an entry
        // between this call and startRun.
        for (auto& d : rhythm) d = shippedRhythm(8);
        pc()->SongsRhythmData.assign(rhythm.begin(), rhythm.end());
    }
    // Levels count from 1, so level 2 goes with songs[1] and SongsRhythmData[1]. Level and type
    // must be stored before StartGame, which starts the run.
    void startRun(int level, int type) {
        world.prefs().SetInt("LevelNumber", level);
        ScoreManager::Instance()->TypeOfLevel = type;
        GameManager::Instance()->StartGame();
    }
    // Steps frames until `done` or `seconds` of real time; downloads and decoding take real time.
    bool runUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline and before the first step: if it already
        // holds, no frame runs, and success during the last step still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            world.step();
            // The short sleep leaves processor time for the server and for decoding instead of
            // spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void runFor(double seconds) {
        // The condition never holds, so this steps until the time is up and the false result is
        // ignored. It measures real seconds, not game time.
        runUntil([] { return false; }, seconds);
    }

    static int count(const std::string& event) {
        int n = 0;
        // The comparison adds 1 or 0. Counting starts from the last clearCaptured().
        for (const auto& e : Log::captured()) n += e.value("event", "") == event;
        return n;
    }
    static std::vector<std::string> progressTexts() {
        std::vector<std::string> out;
        for (const auto& e : Log::captured())
            if (e.value("event", "") == "progress") out.push_back(e.value("text", ""));
        return out;
    }
    bool songReady() const { return count("song_ready") > 0; }
    static std::string lastErrorReason() {
        // Each match overwrites the one before, so the latest error wins; with no error the result
        // is empty.
        std::string reason;
        for (const auto& e : Log::captured())
            if (e.value("event", "") == "song_error") reason = e.value("reason", "");
        return reason;
    }
    // The event is logged for failed downloads too, so this says that the attempt is over, not
    // that it worked.
    bool downloadEnded() const { return count("download_end") > 0; }

    PlayerController* pc() { return world.engine().FindObjectOfType<PlayerController>(); }
    UIManager* ui() { return UIManager::Instance(); }
    // Where the song cache keeps `name` (its folder made, so a test can put a file there).
    std::filesystem::path cached(const std::string& name) const {
        // Creates the folder even when a test just wants to check that a file is absent.
        std::filesystem::create_directories(data.path() / "songs");
        return data.path() / "songs" / name;
    }
    // Takes a level counted from 1; level 0 would wrap round to a huge index.
    SoundPtr background(int level) { return SoundManager::Instance()->background[static_cast<size_t>(level - 1)]; }

    // loadScene reads these names anew, so a test can change one before loading, but SetUp has
    // already served the original names and a new one must be served separately.
    std::vector<std::string> songs{"song01.wav", "song02.wav", "song03.wav"};
    // Makes three null pointers, one per song; loadScene fills them.
    std::vector<std::shared_ptr<const RhythmData>> rhythm{3};
    TempDir data;
    FaultServer server;
    GameWorld world;  // last: goes first, before the server and the folder
};

}  // namespace zantiro::test
