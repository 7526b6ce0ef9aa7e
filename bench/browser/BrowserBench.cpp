// The file browser on a big folder: 20,000 song files and 200 folders, in a headless game with
// the interface laid out and its draw list built each frame (no fonts, no GPU). Frame logic is
// the engine's frame (input, interface layout and scrolling, updates) plus the draw list, as the
// main thread's CPU time (a shared machine's preemption would swamp the figures otherwise; the
// wall-clock median and slowest frame over both phases are printed too).
//   browser_listed_ms           from opening the browser to the sorted listing being in (read
//                               on a worker while the frames go on)
//   browser_open_frame_*_ms     median, 99th percentile and slowest frame from opening until a
//                               second after the listing is in
//   browser_scroll_frame_*_ms   median, 99th percentile and slowest frame while the list is
//                               dragged and flung, wheeled, jumped to its middle and end and
//                               stepped down by the arrow key
//   browser_rows                interface rows that exist at the end (the folder has 20,200)
// Each figure for a landscape (1280x720) and a portrait (720x1280) screen.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "import/Browser.h"
#include "platform/files/StoragePaths.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selection.h"
#include "platform/ui/UiSystem.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

using namespace zantiro;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

constexpr int kFiles = 20000;
constexpr int kFolders = 200;

double ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// This thread's CPU time: a frame's own cost, without the time a busy machine runs others.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

class FolderStorage : public StoragePaths {
public:
    std::filesystem::path data;
    std::string root;
    std::filesystem::path dataFolder() override { return data; }
    std::string storageRoot() override { return root; }
};

// The browser panel of Main.json around stand-ins for the core.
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

struct Figures {
    double listedMs = 0, openMedian = 0, openP99 = 0, openMax = 0, scrollMedian = 0, scrollP99 = 0, scrollMax = 0;
    double wallMedian = 0, wallMax = 0;
    int rows = 0, lastShown = 0, jumpedTo = 0;
};

Figures measure(const std::filesystem::path& folder, FolderStorage& storage, int width, int height) {
    Figures f;
    test::GameWorld world;
    world.engine().screenWidth = width;
    world.engine().screenHeight = height;
    world.engine().services().storage = &storage;
    ScriptedInput& in = world.input();
    UiSystem ui(world.engine(), nullptr, false);
    world.engine().addSystem(&ui);
    world.prefs().SetInt("ForFirstTime", 1);
    world.loadSceneJson(browserScene());
    world.step();
    world.prefs().SetString("currentDirectory", folder.string());

    std::vector<double> wall;  // every frame's wall time, for the note on a loaded machine
    auto frame = [&] {
        const auto start = Clock::now();
        const double cpu = threadCpuMs();
        world.step();
        ui.buildDrawList(width, height);
        wall.push_back(ms(start));
        return threadCpuMs() - cpu;
    };

    for (int i = 0; i < 3; ++i) frame();  // the scene's own start
    const auto opened = Clock::now();
    UIManager::Instance()->OpenBrowser();

    Browser* b = UIManager::Instance()->Browser->GetComponentInChildren<Browser>();
    std::vector<double> open;
    while (b->reading() && ms(opened) < 60000) open.push_back(frame());
    f.listedMs = ms(opened);
    for (int i = 0; i < 60; ++i) open.push_back(frame());
    f.openMedian = percentile(open, 0.5);
    f.openP99 = percentile(open, 0.99);
    f.openMax = percentile(open, 1.0);
    if (b->files.size() != kFiles || b->directories.size() != kFolders)
        std::fprintf(stderr, "bench_browser: listed %zu files and %zu folders\n", b->files.size(), b->directories.size());

    std::vector<double> scroll;
    ui.relayout();
    const UiRect list = ui.screenRect(b->scrollRect->gameObject());
    const Vec2 centre{(list.x0 + list.x1) / 2, (list.y0 + list.y1) / 2};
    // Drags upwards (the list moves on down) and let go: a fling with its inertia.
    for (int drag = 0; drag < 20; ++drag) {
        in.pointerDown(centre);
        scroll.push_back(frame());
        for (int step = 1; step <= 8; ++step) {
            in.pointerMove({centre.x, centre.y + 12.0f * static_cast<float>(step)});
            scroll.push_back(frame());
        }
        in.pointerUp();
        for (int i = 0; i < 40; ++i) scroll.push_back(frame());
    }
    // The wheel, three notches a frame.
    in.pointerMove(centre);
    for (int i = 0; i < 300; ++i) {
        in.wheel(3);
        scroll.push_back(frame());
    }
    // Jumps half way down and to the end (as a scroll bar would), a second at each.
    for (float y : {0.5f, 0.0f}) {
        b->scrollRect->setNormalizedPosition({0, y});
        for (int i = 0; i < 60; ++i) scroll.push_back(frame());
    }
    f.jumpedTo = static_cast<int>(b->scrollRect->content->GetComponent<RectTransform>()->anchoredPosition.y / b->itemHeight);
    b->scrollRect->setNormalizedPosition({0, 1});
    for (int i = 0; i < 10; ++i) scroll.push_back(frame());
    // The arrow key from a row in view, a step every other frame.
    for (Transform* t : b->filePanel->transform().children())
        if (t->gameObject().activeSelf()) {
            Selection::SetSelected(&t->gameObject());
            break;
        }
    for (int i = 0; i < 200; ++i) {
        in.keyPress(Key::Down);
        scroll.push_back(frame());
        scroll.push_back(frame());
    }
    f.scrollMedian = percentile(scroll, 0.5);
    f.scrollP99 = percentile(scroll, 0.99);
    f.scrollMax = percentile(scroll, 1.0);
    f.rows = b->fileItemCount() + b->directoryItemCount();
    f.wallMedian = percentile(wall, 0.5);
    f.wallMax = percentile(wall, 1.0);
    if (auto* rt = b->scrollRect->content->GetComponent<RectTransform>())
        f.lastShown = static_cast<int>(rt->anchoredPosition.y / b->itemHeight);
    world.engine().removeSystem(&ui);
    return f;
}

}  // namespace

int main() {
    test::TempDir dir;
    const std::filesystem::path folder = dir / "music";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFolders; ++i) std::filesystem::create_directory(folder / ("Album " + std::to_string(i)));
    for (int i = 0; i < kFiles; ++i) std::ofstream(folder / ("Track " + std::to_string(i) + ".mp3")) << "x";
    FolderStorage storage;
    storage.data = dir / "data";
    storage.root = folder.string();

    const Figures land = measure(folder, storage, 1280, 720);
    const Figures port = measure(folder, storage, 720, 1280);
    std::printf("folder: %d files, %d folders; frame logic = engine frame + interface draw list, no fonts\n", kFiles, kFolders);
    std::printf("scrolled to entry %d then %d (landscape), %d then %d (portrait)\n", land.jumpedTo, land.lastShown,
                port.jumpedTo, port.lastShown);
    for (const auto& [suffix, f] : {std::pair{"", land}, std::pair{"_portrait", port}}) {
        std::printf("browser_listed_ms%s: %.1f ms\n", suffix, f.listedMs);
        std::printf("browser_open_frame_median_ms%s: %.3f ms\n", suffix, f.openMedian);
        std::printf("browser_open_frame_p99_ms%s: %.3f ms\n", suffix, f.openP99);
        std::printf("browser_open_frame_max_ms%s: %.3f ms\n", suffix, f.openMax);
        std::printf("browser_scroll_frame_median_ms%s: %.3f ms\n", suffix, f.scrollMedian);
        std::printf("browser_scroll_frame_p99_ms%s: %.3f ms\n", suffix, f.scrollP99);
        std::printf("browser_scroll_frame_max_ms%s: %.3f ms\n", suffix, f.scrollMax);
        std::printf("browser_rows%s: %d rows\n", suffix, f.rows);
        std::printf("browser_frame_wall_median_ms%s: %.3f ms\n", suffix, f.wallMedian);
        std::printf("browser_frame_wall_max_ms%s: %.3f ms\n", suffix, f.wallMax);
    }
    return 0;
}
