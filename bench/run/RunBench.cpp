// bench_run [--level N] [--type T] [--pauses N] [--jitter MIN,MAX]
// A whole run as `zantiro --headless --autoplay` plays it, at full speed, on the longest
// built-in song (its file is put in the song cache first, so no download is timed). Prints the
// game-logic time of each frame while the run is under way (from one frame's start to the next:
// input, physics, the components, routines, visibility, the autopilot) as median and 99th
// percentile, and the whole process's CPU time against the song's length.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times each frame from its start (the first system's input poll) to the next frame's start,
// counting only frames of a run in play.
class FrameProbe : public zantiro::EngineSystem {
public:
    void pollInput() override {
        const auto now = Clock::now();
        const zantiro::GameManager* gm = zantiro::GameManager::Instance();
        const bool playing = gm && gm->gameState() == zantiro::GameState::Playing;
        if (playing && lastPlaying_) frames.push_back(std::chrono::duration<double, std::micro>(now - last_).count());
        last_ = now;
        lastPlaying_ = playing;
    }
    std::vector<double> frames;  // microseconds

private:
    Clock::time_point last_{};
    bool lastPlaying_ = false;
};

double rank(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size()));
    return v[std::min(v.size() - 1, i)];
}

}  // namespace

int main(int argc, char** argv) {
    zantiro::Options o;
    o.headless = true;
    o.autoplay = true;
    o.autoplayPauses = 20;
    o.level = 0;
    o.type = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--level") o.level = std::stoi(v);
        else if (a == "--type") o.type = std::stoi(v);
        else if (a == "--pauses") o.autoplayPauses = std::stoi(v);
        else if (a == "--jitter") {
            o.jitterMinMs = std::stoi(v.substr(0, v.find(',')));
            o.jitterMaxMs = std::stoi(v.substr(v.find(',') + 1));
        }
    }
    const std::filesystem::path songs = std::filesystem::path(ZANTIRO_BINARY_DIR) / "songs";
    std::ifstream manifestFile(songs / "manifest.json");
    if (!manifestFile) {
        std::cerr << "bench_run: no built-in songs in " << songs << " (build the songs target)\n";
        return 1;
    }
    const nlohmann::json manifest = nlohmann::json::parse(manifestFile);
    // The longest song, unless a level was asked for.
    nlohmann::json song;
    for (const auto& l : manifest.at("levels"))
        if (o.level ? l.at("level").get<int>() == o.level : (song.is_null() || l.at("seconds") > song.at("seconds")))
            song = l;
    if (song.is_null()) {
        std::cerr << "bench_run: no level " << o.level << " among the built-in songs\n";
        return 1;
    }
    o.level = song.at("level").get<int>();
    const double songSeconds = song.at("seconds").get<double>();

    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("zantiro-bench-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(songs / song.at("file").get<std::string>(), data / song.at("file").get<std::string>(),
                               std::filesystem::copy_options::overwrite_existing);
    o.dataDir = data.string();
    // The song is in the cache: no song server is needed (nor started).
    o.settingsFile = (data / "settings.json").string();
    std::ofstream(o.settingsFile) << R"({"songServer": "http://127.0.0.1:1", "probeUrl": "http://127.0.0.1:1/"})";

    FrameProbe probe;  // outlives the app and its engine
    int code = 0;
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    {
        zantiro::App app(o);
        app.onEngineReady = [&probe](zantiro::Engine& e) { e.addSystem(&probe); };
        code = app.run();
    }
    const double cpu = cpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    std::filesystem::remove_all(data);
    if (code != 0 || probe.frames.empty()) {
        std::cerr << "bench_run: the run did not finish (exit " << code << ")\n";
        return 1;
    }
    std::printf("song: level %d type %d, %.1f s, %d pauses, %zu frames in play\n", o.level, o.type, songSeconds,
                o.autoplayPauses, probe.frames.size());
    std::printf("run_wall: %.3f s\n", wall);
    std::printf("frame_logic_median: %.1f us\n", rank(probe.frames, 0.5));
    std::printf("frame_logic_p99: %.1f us\n", rank(probe.frames, 0.99));
    std::printf("run_cpu: %.3f s\n", cpu);
    std::printf("run_cpu_of_song: %.2f %%\n", 100.0 * cpu / songSeconds);
    return 0;
}
