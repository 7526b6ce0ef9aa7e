// The player's own song, on one core (the worker threads inherit the main thread's mask):
//   import_first_s       a 4-minute MP3 from the file to its rhythm data: decode, SHA-256, tags,
//                        fingerprint (the importer's worker), analysis, cache entry written
//   import_cached_s      the same file again: the importer's work, then the cache entry read
//   browser_*            the file browser opening a folder of 5,000 songs in a headless game with
//                        the interface laid out each frame: the listing frame, the slowest and
//                        the median frame of logic (engine frame incl. interface layout) until
//                        every item is in
// Median of 5 runs for the import figures.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/GameManager.h"
#include "import/Browser.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioImporter.h"
#include "platform/audio/chromaprint/ChromaprintFingerprinter.h"
#include "platform/audio/ffmpeg/FfmpegDecoder.h"
#include "platform/audio/taglib/TaglibTagReader.h"
#include "platform/files/StoragePaths.h"
#include "platform/rhythm/RhythmAnalysis.h"
#include "platform/rhythm/RhythmCache.h"
#include "platform/ui/UiSystem.h"
#include "common/BeatSong.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

using namespace zantiro;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

constexpr double kSongSeconds = 240;
constexpr int kRuns = 5;
constexpr int kFolderFiles = 5000;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A 4-minute stereo song at 120 BPM.
std::vector<uint8_t> fourMinuteMp3() {
    return bench::beatSongMp3(kSongSeconds, {"Bench Song", "Bench", "", 0}, "bench_import");
}

ClipPtr importClip(const std::filesystem::path& file) {
    AudioImporter importer;
    importer.start(file);
    importer.waitIdle();
    if (!importer.done()) std::fprintf(stderr, "bench_import: %s\n", importer.errorText().c_str());
    return importer.clip();
}

// The browser panel of Main.json in a headless world whose storage root is `folder`.
class FolderStorage : public StoragePaths {
public:
    std::filesystem::path data;
    std::string root;
    std::filesystem::path dataFolder() override { return data; }
    std::string storageRoot() override { return root; }
};

json browserScene() {
    std::ifstream in(ZANTIRO_SOURCE_DIR "/assets/scenes/Main.json");
    const json main = json::parse(in);
    json scene = json::parse(R"({"scene": "Main", "objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "playerController": "RunController", "radial": "Canvas/SaveMEUI"}]},
        {"name": "Services", "components": [{"type": "ScoreManager", "executionOrder": -20},
          {"type": "CoinManager", "executionOrder": -20}, {"type": "SoundManager", "executionOrder": -20, "Easybackground": {}}]},
        {"name": "RunController", "position": [0, 0, 66], "components": [{"type": "PlayerController", "enabled": false}]}]})");
    scene["templates"] = json::object();
    scene["templates"]["BrowserItem"] = main["templates"]["BrowserItem"];
    scene["templates"]["RecentItem"] = main["templates"]["RecentItem"];
    for (const json& o : main["objects"])
        for (const char* name : {"Canvas", "CharacterSelectionUI", "UIManager", "AdsController"})
            if (o["name"] == name) scene["objects"].push_back(o);
    return scene;
}

}  // namespace

int main() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);

    FfmpegDecoder ffmpeg;
    TaglibTagReader tags;
    ChromaprintFingerprinter prints;
    AudioDecoder::setContainerDecoder(&ffmpeg);
    AudioImporter::setReaders(&tags, &prints);

    test::TempDir dir;
    const std::vector<uint8_t> mp3 = fourMinuteMp3();
    if (mp3.empty()) return 1;
    const std::filesystem::path song = dir / "song.mp3";
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));

    std::vector<double> first, cached, decodeOnly;
    for (int run = 0; run < kRuns; ++run) {
        RhythmCache cache(dir / ("cache" + std::to_string(run)));
        auto start = Clock::now();
        ClipPtr clip = importClip(song);
        if (!clip) return 1;
        RhythmData data = RhythmAnalysis::run(*clip);
        std::string error;
        if (!cache.store(clip->sourceDigest, data, error)) std::fprintf(stderr, "bench_import: %s\n", error.c_str());
        first.push_back(seconds(start));

        start = Clock::now();
        ClipPtr again = importClip(song);
        auto hit = again ? cache.load(again->sourceDigest, again->lengthSeconds()) : nullptr;
        cached.push_back(seconds(start));
        if (!hit) {
            std::fprintf(stderr, "bench_import: no cache hit\n");
            return 1;
        }
        start = Clock::now();
        DecodeResult plain = AudioDecoder::decodeFile(song);
        decodeOnly.push_back(seconds(start));
    }

    // The browser on a folder of 5,000 songs.
    const std::filesystem::path folder = dir / "music";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFolderFiles; ++i) std::ofstream(folder / ("Track " + std::to_string(10000 + i) + ".mp3")) << "x";
    FolderStorage storage;
    storage.data = dir / "data";
    storage.root = folder.string();
    std::vector<double> frameMs;
    double listingMs = 0;
    int frames = 0;
    {
        test::GameWorld world;
        world.engine().services().storage = &storage;
        UiSystem ui(world.engine(), nullptr, false);
        world.engine().addSystem(&ui);
        world.prefs().SetInt("ForFirstTime", 1);
        world.loadSceneJson(browserScene());
        world.step();
        world.prefs().SetString("currentDirectory", folder.string());
        auto start = Clock::now();
        UIManager::Instance()->OpenBrowser();  // the browser's creation: the listing
        world.step();                          // and the first items

        listingMs = seconds(start) * 1000;
        Browser* b = UIManager::Instance()->Browser->GetComponentInChildren<Browser>();
        while (b->fileItemCount() < static_cast<int>(b->files.size()) && frames < kFolderFiles * 2) {
            start = Clock::now();
            world.step();
            frameMs.push_back(seconds(start) * 1000);
            ++frames;
        }
        world.engine().removeSystem(&ui);
        if (b->fileItemCount() != kFolderFiles) std::fprintf(stderr, "bench_import: %d items listed\n", b->fileItemCount());
    }
    const double slowest = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
    std::printf("song: %.0f s stereo MP3 (%zu bytes); one core; median of %d runs\n", kSongSeconds, mp3.size(), kRuns);
    std::printf("decoding the MP3 alone: %.3f s (part of both import figures)\n", median(decodeOnly));
    std::printf("browser folder: %d files, filled in %d frames\n", kFolderFiles, frames + 1);
    std::printf("import_first_s: %.3f s\n", median(first));
    std::printf("import_cached_s: %.3f s\n", median(cached));
    std::printf("browser_listing_frame_ms: %.2f ms\n", listingMs);
    std::printf("browser_slowest_frame_ms: %.2f ms\n", std::max(listingMs, slowest));
    std::printf("browser_median_frame_ms: %.3f ms\n", median(frameMs));
    return 0;
}
