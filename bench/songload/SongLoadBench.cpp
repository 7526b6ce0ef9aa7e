// Song loading on one core, from the start of a run (Playing) to the hand-over of the song to
// the rhythm player:
//   songload_cached_builtin     a built-in level whose 4-minute MP3 is cached: decode, hand-over
//   songload_cached_builtin_run_ready
//                               the same, on to the interface's hand-over (road laid, vehicles
//                               made): the level is ready for its first touch
//   songload_imported_analysed  an imported 4-minute MP3: decode (as the import does), analysis,
//                               hand-over
//   songload_imported_cached    the same song imported again: the import (hash, tags; the
//                               analysis and fingerprint are kept, so only the song's first
//                               seconds are decoded), its analysis from the rhythm cache, hand-over
// Frames step with a 1 ms pause between them, as an idle game leaves the core to its workers,
// and the game clock follows the wall clock, so a delay in the hand-over counts as the player
// waits it. A built-in level needs only its song's first seconds decoded (the rest streams on).
// Median of 7.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "core/SongLoaderFixture.h"
#include "import/SongImporter.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioImporter.h"
#include "platform/audio/chromaprint/ChromaprintFingerprinter.h"
#include "platform/audio/taglib/TaglibTagReader.h"
#include "platform/files/DataFolder.h"
#include "common/BeatSong.h"

using namespace zantiro;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kSongSeconds = 240;
constexpr int kRuns = 7;

// A 4-minute stereo song at 120 BPM.
std::vector<uint8_t> fourMinuteMp3() {
    return bench::beatSongMp3(kSongSeconds, {"bench", "", "", 0}, "bench_songload");
}

bool handedOver() {
    for (const auto& e : Log::captured())
        if (e.value("event", "") == "song_ready") return true;
    return false;
}

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

struct Ready {
    double song = -1;  // the song handed to the rhythm player
    double run = -1;   // the interface's hand-over: the level waits for its first touch
};

// Starts the run and steps frames until both hand-overs; wall times in milliseconds.
Ready timeToHandOver(test::GameWorld& world, int level, int type) {
    Log::clearCaptured();
    world.prefs().SetInt("LevelNumber", level);
    ScoreManager::Instance()->TypeOfLevel = type;
    Ready ready;
    const auto start = Clock::now();
    const auto id = PlayerController::LoadingHandOver.subscribe([&] { ready.run = msSince(start); });
    GameManager::Instance()->StartGame();
    auto last = Clock::now();
    while (ready.song < 0 || ready.run < 0) {
        const auto now = Clock::now();
        world.step(1, std::chrono::duration<float>(now - last).count());
        last = now;
        if (ready.song < 0 && handedOver()) ready.song = msSince(start);
        if (Clock::now() - start > std::chrono::seconds(60)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PlayerController::LoadingHandOver.unsubscribe(id);
    return ready;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    // One core for everything: the workers inherit the main thread's mask.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);

    const std::vector<uint8_t> mp3 = fourMinuteMp3();
    if (mp3.empty()) return 1;
    test::TempDir data;
    // Where the game caches a downloaded song.
    const std::filesystem::path songFile = DataFolder::songs(data.path()) / "song01.mp3";
    std::filesystem::create_directories(songFile.parent_path());
    std::ofstream(songFile, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()),
                                                              static_cast<std::streamsize>(mp3.size()));
    std::string error;
    auto shipped = RhythmData::loadFile(ZANTIRO_SOURCE_DIR "/assets/rhythm/song01.json", error);
    if (!shipped) {
        std::fprintf(stderr, "bench_songload: %s\n", error.c_str());
        return 1;
    }
    auto rhythm = std::make_shared<const RhythmData>(std::move(*shipped));

    Log::captureEvents(true);
    test::GameWorld world;
    world.setDataFolder(data.path());
    world.http();
    auto scene = test::songScene({"song01.mp3"});

    std::vector<double> cached, cachedRun, imported, decode;
    for (int run = 0; run < kRuns; ++run) {
        world.loadSceneJson(scene);
        world.step();
        world.engine().FindObjectOfType<PlayerController>()->SongsRhythmData = {rhythm};
        const Ready ready = timeToHandOver(world, 1, 2);
        cached.push_back(ready.song);
        cachedRun.push_back(ready.run);
    }
    for (int run = 0; run < kRuns; ++run) {
        world.loadSceneJson(scene);
        world.step();
        const auto start = Clock::now();
        DecodeResult song = AudioDecoder::decodeFile(songFile);
        decode.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!song.ok()) {
            std::fprintf(stderr, "bench_songload: %s\n", song.error.c_str());
            return 1;
        }
        SoundManager::Instance()->Easybackground->clip = song.clip;
        imported.push_back(decode.back() + timeToHandOver(world, PlayerController::kImportedSongLevel, 1).song);
    }
    // The import as the game runs it; the first one analyses and fills the rhythm cache.
    TaglibTagReader tags;
    ChromaprintFingerprinter fingerprints;
    AudioImporter::setReaders(&tags, &fingerprints);
    std::vector<double> importedCached;
    for (int run = 0; run <= kRuns; ++run) {
        world.loadSceneJson(scene);
        world.step();
        const auto start = Clock::now();
        AudioImporter importer;
        importer.setKnownSongs(SongImporter::knownSongs(DataFolder::rhythmCache(data.path())));
        importer.start(songFile);
        while (!importer.done() && !importer.error()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (importer.error()) {
            std::fprintf(stderr, "bench_songload: %s\n", importer.errorText().c_str());
            return 1;
        }
        const double importMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        SoundManager::Instance()->Easybackground->clip = importer.clip();
        const double handOverMs = timeToHandOver(world, PlayerController::kImportedSongLevel, 1).song;
        if (run > 0) importedCached.push_back(importMs + handOverMs);
    }
    std::printf("song: %.0f s stereo MP3, %zu bytes; one core; median of %d runs\n", kSongSeconds, mp3.size(), kRuns);
    std::printf("decoding the MP3 alone: %.0f ms (part of both figures)\n", median(decode));
    std::printf("songload_cached_builtin: %.0f ms\n", median(cached));
    std::printf("songload_cached_builtin_run_ready: %.0f ms\n", median(cachedRun));
    std::printf("songload_imported_analysed: %.0f ms\n", median(imported));
    std::printf("songload_imported_cached: %.0f ms\n", median(importedCached));
    return 0;
}
