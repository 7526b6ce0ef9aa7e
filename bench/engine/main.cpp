// Engine costs: the frame loop per component tick, and scheduling/resuming routines and delayed
// calls. Prints `name: value unit` lines last.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

using namespace zantiro;

namespace {

using Clock = std::chrono::steady_clock;

// Times an Engine driven by hand with fixed 1/60 s frames, so game time does not depend on how
// fast the machine is. frameLoop measures components that do almost nothing, leaving mostly the
// engine's own dispatch; routines measures starting, resuming and stopping coroutines and the
// delayed calls made with Invoke. Both count work in plain component fields, and main collects the
// results in Figures so that they are printed together at the end.
double nsSince(Clock::time_point t0) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// Volatile, so the counters added to it in OnDestroy have a visible use and the compiler cannot
// drop the additions.
volatile long long sink = 0;

class Spinner : public Component {
public:
    long long n = 0;
    void Update() override { n += 1; }
    void LateUpdate() override { n += 2; }
    void FixedUpdate() override { n += 3; }
    void OnDestroy() override { sink = sink + n; }
};

// One wait() routine raises resumed twice, after the timed wait and after the next frame;
// routines() counts on exactly two when it tests for the end.
class Waiter : public Component {
public:
    int resumed = 0;
    int fired = 0;
    Routine wait(float s) {
        co_await WaitForSeconds{s};
        ++resumed;
        co_await NextFrame{};
        ++resumed;
    }
    void fire() { ++fired; }
};

struct Figures {
    std::vector<std::pair<std::string, std::string>> lines;
    void add(const std::string& name, double v, const char* unit) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f %s", v, unit);
        lines.emplace_back(name, buf);
    }
};

double frameLoop(const ComponentRegistry& reg) {
    Engine engine(reg, ".");
    for (int i = 0; i < 1000; ++i) {
        SceneObject* o = engine.CreateObject("o");
        // The three components of an object get execution orders -1, 0 and 1, so the loop has to
        // deal with mixed orders.
        for (int k = 0; k < 3; ++k) o->AddComponent<Spinner>()->setExecutionOrder(k - 1);
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 30; ++i) engine.Frame(dt);  // warm up, everything started
    const int frames = 2000;
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
    // 2,000 frames x 3,000 components = 6,000,000 ticks; 60 ms in total would be 10 ns per tick.
    // One tick covers all the callbacks a component gets in a frame.
    return nsSince(t0) / (double(frames) * 3000.0);
}

void routines(const ComponentRegistry& reg, Figures& f) {
    Engine engine(reg, ".");
    // Seeded so that the delays, and with them the number of resumes in each frame, repeat from
    // run to run.
    Random::seed(1);
    std::vector<Waiter*> ws;
    for (int i = 0; i < 100; ++i) ws.push_back(engine.CreateObject("w")->AddComponent<Waiter>());
    const int n = 10000;
    std::vector<float> delays(n);
    for (auto& d : delays) d = Random::Range(0.0f, 0.5f);

    auto t0 = Clock::now();
    // The 10,000 routines are spread evenly, 100 on each of the 100 waiters.
    for (int i = 0; i < n; ++i) ws[size_t(i % 100)]->StartRoutine(ws[size_t(i % 100)]->wait(delays[size_t(i)]));
    f.add("routine_start", nsSince(t0) / n, "ns");

    // An empty frame's cost is taken off so the figure is the resumes alone.
    Engine empty(reg, ".");
    auto e0 = Clock::now();
    for (int i = 0; i < 40; ++i) empty.Frame(1.0f / 60);
    double emptyFrame = nsSince(e0) / 40;

    int framesRun = 0;
    t0 = Clock::now();
    auto done = [&] {
        int s = 0;
        for (auto* w : ws) s += w->resumed;
        return s == 2 * n;
    };
    // The cap of 1,000 frames keeps a routine that never finishes from hanging the benchmark; the
    // longest wait of 0.5 s is only about 30 frames.
    while (!done() && framesRun < 1000) {
        engine.Frame(1.0f / 60);
        ++framesRun;
    }
    double total = nsSince(t0) - emptyFrame * framesRun;
    f.add("routine_resume", total / (2.0 * n), "ns");

    t0 = Clock::now();
    // Reuses the delays of the routines, so both kinds of waiting have the same spread over the
    // frames.
    for (int i = 0; i < n; ++i) ws[size_t(i % 100)]->Invoke(&Waiter::fire, delays[size_t(i)]);
    f.add("invoke_schedule", nsSince(t0) / n, "ns");
    framesRun = 0;
    t0 = Clock::now();
    auto fired = [&] {
        int s = 0;
        for (auto* w : ws) s += w->fired;
        return s;
    };
    while (fired() < n && framesRun < 1000) {
        engine.Frame(1.0f / 60);
        ++framesRun;
    }
    f.add("invoke_fire", (nsSince(t0) - emptyFrame * framesRun) / n, "ns");

    // Stopping: routines parked on long waits, freed with their objects.
    for (int i = 0; i < n; ++i) ws[size_t(i % 100)]->StartRoutine(ws[size_t(i % 100)]->wait(100));
    // The clock restarts after the routines are started, and no frame runs in between, so all
    // 10,000 are still waiting when they are stopped.
    t0 = Clock::now();
    for (auto* w : ws) w->StopAllRoutines();
    f.add("routine_stop", nsSince(t0) / n, "ns");
}

}  // namespace

int main() {
    ComponentRegistry reg;
    Figures f;
    // Best of three runs: the figure is the loop's cost, not the machine's noise.
    double best = 1e18;
    for (int i = 0; i < 3; ++i) best = std::min(best, frameLoop(reg));
    f.add("frame_loop_per_component_tick", best, "ns");
    routines(reg, f);
    std::printf("(1000 objects x 3 components, 1/60 s frames with Update, LateUpdate and ~0.83 FixedUpdate each;\n"
                " 10,000 routines of one game-time wait and one NextFrame; 10,000 delayed calls 0..0.5 s)\n");
    for (auto& [name, value] : f.lines) std::printf("%s: %s\n", name.c_str(), value.c_str());
    return 0;
}
