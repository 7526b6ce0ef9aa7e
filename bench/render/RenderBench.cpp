// Frame times and draw calls of a run-like scene at 1280x720 on SDL's offscreen driver:
// 61 road tiles, 30 items, 3 vehicles, 40 scenery objects, 6 particle systems and the in-run
// interface, the camera moving down the road. Also the interface text cache hit rate.
// With --hz R the loop is paced as the game's window loop paces a display of R Hz (vsync where
// the driver gives it, else a sleep to the frame's end) and also reports the frame intervals and
// the share of frames that missed their refresh.
//   bench_render [--frames N] [--screenshot FILE] [--hz R]
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/null/NullRenderer.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/render/text/TextRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"

using namespace zantiro;

namespace {

// Builds a fixed scene once, then moves the camera, vehicles and interface by frame number and
// times engine.Frame, which updates and draws through the UiSystem and RenderSystem added to the
// engine. RunScene holds the few objects the loop changes; the engine creates them and the rest of
// the scene is left alone. After the loop the window's render system is swapped for one on a
// NullRenderer and one more frame is run for comparison. Pacing happens outside the timed part, so
// frame times and frame intervals are separate series.
struct RunScene {
    SceneObject* camera = nullptr;
    std::vector<SceneObject*> vehicles;
    Label* score = nullptr;
    Label* distance = nullptr;
    Image* progress = nullptr;
    Image* shield = nullptr;
};

// Returns the renderer so that a caller can reach its object, as the vehicles do to hang an
// exhaust on it. The default glow is black, meaning no emission.
MeshRenderer* mesh(Engine& e, const char* name, MeshKind kind, Vec3 pos, Vec3 size, Color c, Color glow = {0, 0, 0, 0}) {
    SceneObject* o = e.CreateObject(name);
    o->transform().setPosition(pos);
    auto* m = o->AddComponent<MeshRenderer>();
    m->mesh = kind;
    m->size = size;
    m->material().SetColor("_Color", c);
    m->material().SetColor("_EmissionColor", glow);
    return m;
}

// Anchors and pivot share one point, so pos is the offset between that point of the element and
// the same point of its parent. For instance, anchor {1, 0.5} with pos {-20, 0} puts the right
// edge 20 units inside the parent's right edge.
template <class T>
T* element(Engine& e, const char* name, SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject* o = e.CreateObject(name, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o->AddComponent<T>();
}

RunScene build(Engine& e) {
    RunScene s;
    s.camera = e.CreateObject("Main Camera");
    s.camera->setTag("MainCamera");
    s.camera->transform().setPosition({0, 14, -24});
    s.camera->transform().setEulerAngles({18, 0, 0});
    auto* cam = s.camera->AddComponent<Camera>();
    cam->backgroundColor = {0.02f, 0.02f, 0.08f, 1};
    // The far plane lies beyond the fog's end at 520, so objects have faded out completely before
    // they are clipped.
    cam->farClipPlane = 600;

    SceneObject* light = e.CreateObject("Light");
    light->transform().setEulerAngles({50, -30, 0});
    light->AddComponent<Light>()->color = {0.8f, 0.75f, 1.0f, 1};
    auto* rs = e.CreateObject("RenderSettings")->AddComponent<RenderSettings>();
    rs->fogMode = FogMode::Linear;
    rs->fogColor = {0.03f, 0.02f, 0.1f, 1};
    rs->fogStart = 120;
    rs->fogEnd = 520;

    const Color lane[2] = {{0.09f, 0.08f, 0.2f, 1}, {0.12f, 0.07f, 0.22f, 1}};
    for (int i = 0; i < 61; ++i)
        mesh(e, "Tile", MeshKind::Box, {0, -0.5f, i * 25.0f}, {50, 1, 25}, lane[i % 2]);
    const Color glows[3] = {{0.1f, 0.9f, 1.0f, 1}, {1.0f, 0.2f, 0.8f, 1}, {1.0f, 0.8f, 0.1f, 1}};
    for (int i = 0; i < 30; ++i) {
        Color g = glows[i % 3];
        // Odd items are spheres and even ones tori, in five columns from x = -16 to 16, so
        // neighbours differ in shape, colour and place.
        mesh(e, "Item", i % 2 ? MeshKind::Sphere : MeshKind::Torus, {(i % 5 - 2) * 8.0f, 1.5f, 30.0f + i * 20.0f},
             {2.5f, 2.5f, 2.5f}, g * 0.6f, g);
    }
    for (int i = 0; i < 3; ++i) {
        MeshRenderer* body = mesh(e, "Vehicle", MeshKind::Box, {(i - 1) * 10.0f, 1, 8.0f + i * 6}, {3, 1.6f, 5},
                                  {0.85f, 0.85f, 0.95f, 1}, {0.05f, 0.05f, 0.1f, 1});
        s.vehicles.push_back(&body->gameObject());
        // A child of the vehicle, so it follows when the loop moves the body; the half turn about
        // y points the jet backwards.
        auto* fx = e.CreateObject("Exhaust", &body->transform());
        fx->transform().setLocalPosition({0, 0, -2.6f});
        fx->transform().setLocalEulerAngles({0, 180, 0});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->startColor = glows[i];
        // Rate times lifetime gives the steady count: 60 x 0.6 = 36 live particles per exhaust and
        // 40 x 1.5 = 60 per sparkle system below, about 288 over all six.
        ps->emissionRate = 60;
        ps->lifetime = 0.6f;
        ps->startSize = 0.7f;
        ps->sizeOverLife = {1, 0.2f};
        ps->speed = 6;
    }
    for (int i = 0; i < 40; ++i) {
        // Pillars alternate sides at x = -34 and 34, clear of the road's edge at 25. The shape
        // changes every two pillars, so both sides get cylinders and capsules.
        float side = i % 2 ? 1.0f : -1.0f;
        MeshKind k = i % 4 < 2 ? MeshKind::Cylinder : MeshKind::Capsule;
        mesh(e, "Pillar", k, {side * 34, 6, i * 36.0f}, {3, 12, 3}, {0.15f, 0.12f, 0.3f, 1},
             glows[i % 3] * (i % 3 == 0 ? 0.8f : 0.3f));
    }
    for (int i = 0; i < 3; ++i) {
        auto* o = e.CreateObject("Sparkles");
        o->transform().setPosition({(i - 1) * 20.0f, 4, 80.0f + i * 60});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->shape = ParticleShape::Sphere;
        ps->radius = 4;
        ps->speed = 1.5f;
        ps->emissionRate = 40;
        ps->lifetime = 1.5f;
        ps->startSize = 0.5f;
        ps->startColor = glows[(i + 1) % 3];
    }

    // The in-run interface.
    SceneObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Panel>();
    auto* header = element<Panel>(e, "Header", canvas, {0.5f, 1}, {0, 0}, {1280, 90});
    header->color = {0, 0, 0, 0.35f};
    s.score = element<Label>(e, "Score", &header->gameObject(), {0.5f, 0.5f}, {0, 0}, {400, 80});
    s.score->fontSize = 56;
    s.score->bold = true;
    auto* best = element<Label>(e, "Best", &header->gameObject(), {1, 0.5f}, {-20, 0}, {300, 60});
    best->text = "BEST 12840";
    best->align = TextAlign::Right;
    best->fontSize = 28;
    best->color = {1, 0.85f, 0.3f, 1};
    s.distance = element<Label>(e, "Distance", &header->gameObject(), {0, 0.5f}, {20, 0}, {300, 60});
    s.distance->align = TextAlign::Left;
    s.distance->fontSize = 28;
    auto* barBg = element<Panel>(e, "MusicsliderBg", canvas, {0.5f, 1}, {0, -105}, {800, 14});
    barBg->color = {1, 1, 1, 0.15f};
    barBg->cornerRadius = 7;
    // Same size as its background and centred on it, so the filled part covers the bar exactly as
    // the loop raises the fill.
    s.progress = element<Image>(e, "Musicslider", &barBg->gameObject(), {0.5f, 0.5f}, {0, 0}, {800, 14});
    s.progress->color = {0.2f, 0.95f, 1, 1};
    s.progress->cornerRadius = 7;
    s.progress->fillMethod = FillMethod::Horizontal;
    s.shield = element<Image>(e, "ShieldFill", canvas, {1, 0}, {-30, 30}, {110, 110});
    s.shield->color = {1, 0.35f, 0.1f, 1};
    s.shield->ringWidth = 12;
    s.shield->fillMethod = FillMethod::Radial;
    return s;
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * (v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    int hz = 0;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        // An option without a value, or an unknown one, is ignored. atoi gives 0 for text that is
        // not a number, which ends up as 10 frames here and as no pacing for --hz.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) shot = argv[++i];
        else if (!std::strcmp(argv[i], "--hz") && i + 1 < argc) hz = std::max(0, std::atoi(argv[++i]));
    }
    // Has to happen before the window is opened, since SDL picks its video driver then. The last
    // argument of 0 keeps a driver the caller has already chosen.
    if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    ComponentRegistry registry;
    registerRenderComponents(registry);
    registerUiComponents(registry);
    Engine engine(registry, std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets");
    std::string error;
    // Vsync is asked for only when pacing; otherwise waiting for the display would be counted as
    // frame time.
    auto window = SdlWindow::open({.title = "bench", .width = 1280, .height = 720, .vsync = hz > 0, .hidden = true},
                                  &engine, &error);
    if (!window) {
        std::fprintf(stderr, "bench_render: no GL context: %s\n", error.c_str());
        return 1;
    }
    std::printf("video driver %s, %s\n", window->videoDriver(), window->glVersion().c_str());
    RenderSystem rs(engine, &window->renderer());
    UiSystem ui(engine, nullptr);
    rs.addOverlay(&ui);
    rs.setPresent([&] {
        glFinish();  // llvmpipe draws on the CPU: count the whole frame, not just its submission
        window->present();
    });
    engine.addSystem(&ui);
    engine.addSystem(&rs);
    RunScene scene = build(engine);

    const float dt = 1.0f / 60, speed = 40;
    std::vector<double> ms, interval;
    ms.reserve(static_cast<size_t>(frames));
    interval.reserve(static_cast<size_t>(frames));
    // Vsync cannot hold a rate below the display's own: with --hz 30 on a 60 Hz display the swaps
    // would come twice as often as wanted, so the loop sleeps instead.
    const bool swapPaces = hz > 0 && window->vsyncActive() && hz >= window->refreshRate();
    auto frameStart = std::chrono::steady_clock::now();
    // Text drawn before the loop does not count towards the hit rate. text() can be null, so it is
    // checked here and again when the rate is read.
    if (ui.text()) ui.text()->resetCacheStats();
    for (int f = 0; f < frames; ++f) {
        // Position follows the frame number, not the clock, so a slow machine draws the same
        // pictures as a fast one. The default 600 frames cover 400 units of a road about 1,500
        // long.
        float z = f * dt * speed;
        scene.camera->transform().setPosition({0, 14, -24 + z});
        for (size_t i = 0; i < scene.vehicles.size(); ++i)
            scene.vehicles[i]->transform().setPosition({(static_cast<float>(i) - 1) * 10, 1, 8 + z + i * 6.0f});
        // Integer division makes the score change only every 7 frames: frame 20 shows 20 / 7 * 10
        // = 20. The distance changes in about two frames of three, so the text cache sees both
        // repeated and new strings.
        scene.score->text = std::to_string(f / 7 * 10);
        scene.distance->text = std::to_string(static_cast<int>(z)) + "M";
        scene.progress->setFill(static_cast<float>(f) / frames);
        // Empties over 120 frames and starts again: frame 30 gives 1 - 30/120 = 0.75.
        scene.shield->setFill(1.0f - static_cast<float>(f % 120) / 120);
        // Asked for before the frame runs, halfway through, when the particle systems have had
        // time to fill.
        if (!shot.empty() && f == frames / 2) rs.requestScreenshot(shot);
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(dt);
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (hz > 0) {
            // The deadline counts from this frame's own start, so a late frame is not followed by
            // shorter ones that try to catch up. At 60 Hz it lies 16.67 ms after t0.
            if (!swapPaces) std::this_thread::sleep_until(t0 + std::chrono::duration<double>(1.0 / hz));
            auto end = std::chrono::steady_clock::now();
            // Frame 0 is left out, as there is no earlier frame end to measure from. An interval
            // runs from the end of one wait to the end of the next and so includes the scene
            // updates.
            if (f > 0) interval.push_back(std::chrono::duration<double, std::milli>(end - frameStart).count());
            frameStart = end;
        }
    }
    if (!shot.empty())
        std::printf("screenshot %s: %s\n", shot.c_str(), rs.lastScreenshotError().empty() ? "written" : rs.lastScreenshotError().c_str());
    // Taken before the extra frame below, so these counts belong to the last frame drawn in the
    // window.
    RenderStats st = rs.lastStats();

    // The same frame counted by the null renderer (what headless runs report).
    NullRenderer nullRenderer;
    RenderSystem headless(engine, &nullRenderer);
    headless.addOverlay(&ui);
    // The window's system is removed first, so the extra frame is drawn by the null renderer alone
    // and adds nothing to the timings.
    engine.removeSystem(&rs);
    engine.addSystem(&headless);
    engine.Frame(dt);

    double hit = ui.text() ? ui.text()->cacheStats().hitRate() * 100 : 0;
    if (hz > 0) std::printf("paced at %d Hz by %s\n", hz, swapPaces ? "vsync" : "a sleep to the frame's end");
    std::printf("frames: %d, visible renderers: %d, instances: %d, particles: %d, ui quads: %d\n", frames,
                rs.visibleRenderers(), st.instances, st.particles, st.uiQuads);
    std::printf("null_renderer_draw_calls: %d\n", headless.lastStats().drawCalls);
    std::printf("render_frame_median: %.2f ms\n", percentile(ms, 0.5));
    std::printf("render_frame_p99: %.2f ms\n", percentile(ms, 0.99));
    std::printf("render_draw_calls: %d\n", st.drawCalls);
    std::printf("text_cache_hit_rate: %.1f %%\n", hit);
    if (hz > 0 && !interval.empty()) {
        const double budget = 1000.0 / hz;
        size_t late = 0;
        // Half a refresh of tolerance separates jitter from a miss: at 60 Hz an interval has to
        // exceed 25 ms, midway between one refresh and two.
        for (double v : interval) late += v > budget * 1.5;  // a refresh was missed
        double sum = 0;
        for (double v : interval) sum += v;
        std::printf("paced_interval_median: %.2f ms\n", percentile(interval, 0.5));
        std::printf("paced_interval_p99: %.2f ms\n", percentile(interval, 0.99));
        // The mean rate over the whole run, so single long intervals lower it even when the median
        // does not move.
        std::printf("paced_fps: %.1f fps\n", 1000.0 * static_cast<double>(interval.size()) / sum);
        std::printf("paced_missed_refresh: %.1f %%\n", 100.0 * static_cast<double>(late) / static_cast<double>(interval.size()));
    }
    // Both systems are locals declared after the engine and are destroyed before it, so they are
    // taken out while they still exist.
    engine.removeSystem(&headless);
    engine.removeSystem(&ui);
    return 0;
}
