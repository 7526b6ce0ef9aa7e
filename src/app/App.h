// The game program: chooses the backends, builds the engine and runs the frame loop, in a window
// or headless on a simulated clock.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/InstallPaths.h"
#include "app/Options.h"
#include "platform/files/Settings.h"

namespace zantiro {

class Autopilot;
class BoardClient;
class RunRecorder;
class RunReplay;
class InputScript;
class InputState;
class LevelChooser;
class Tapper;
class Engine;
class EngineSystem;

class App {
public:
    explicit App(Options options);
    ~App();
    int run();

    // Called once the engine and its systems exist, before the first scene loads (benchmarks
    // add their probes here).
    std::function<void(Engine&)> onEngineReady;

private:
    bool createServices();
    void frameHooks();  // after each frame: scene changes, launch options, screenshot, quit
    double nextFrameSeconds();
    int windowLoop();

    Options opt_;
    Settings settings_;
    InstallPaths paths_;
    struct Backends;
    std::unique_ptr<Backends> b_;
    std::unique_ptr<Engine> engine_;
    InputState& injectedInput();  // where taps go: the input backend in use
    std::unique_ptr<Tapper> autopilotTapper_;
    std::unique_ptr<Autopilot> autopilot_;  // --autoplay
    std::unique_ptr<Tapper> launchTapper_;  // --level/--type without the autopilot
    std::unique_ptr<LevelChooser> chooser_;
    std::unique_ptr<InputScript> script_;   // --input-script
    std::unique_ptr<Tapper> scriptTapper_;
    std::unique_ptr<RunRecorder> recorder_;     // every run, for --record-run and the online boards
    std::unique_ptr<BoardClient> board_;        // "boardServer" set
    std::unique_ptr<Tapper> replayTapper_;
    std::unique_ptr<RunReplay> replay_;         // --replay
    float lastDt_ = 0, replayDt_ = 0;
    int scriptExit_ = 0;
    int startExit_ = 0;  // why createServices() refused, when it is not a usage error (3: already running)
    std::string lastScene_;
    bool launched_ = false;
    int importFailures_ = -1;  // refused imports before --import started (-1: not watching)
    long long mainSceneFrame_ = -1;
    size_t screenshotsTaken_ = 0;  // requested so far, of --at's times
    bool screenshotPending_ = false;
    bool languageApplied_ = false;
    int languageSub_ = 0;  // LanguageChanged -> the text renderer's Han face
};

}  // namespace zantiro
