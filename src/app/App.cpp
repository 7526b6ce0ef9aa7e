#include "app/App.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "app/Autopilot.h"
#include "app/BoardClient.h"
#include "app/RunRecorder.h"
#include "app/RunReplay.h"
#include <fstream>
#include "app/GameComponents.h"
#include "app/InstallPaths.h"
#include "app/InputScript.h"
#include "app/LevelChooser.h"
#include "app/Tapper.h"
#include "app/LanguageFonts.h"
#include "run/BackgroundWork.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "import/SongImporter.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioImporter.h"
#include "platform/audio/chromaprint/ChromaprintFingerprinter.h"
#include "platform/audio/ffmpeg/FfmpegDecoder.h"
#include "platform/audio/headless/HeadlessMixer.h"
#include "platform/audio/taglib/TaglibTagReader.h"
#include "platform/audio/MixerClock.h"
#include "platform/audio/sdl/SdlAudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/Random.h"
#include "platform/files/DataFolderLock.h"
#include "platform/files/DataFolder.h"
#include "platform/files/desktop/DesktopStoragePaths.h"
#include "platform/http/PartialDownloads.h"
#include "platform/http/server/StaticFileServer.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/sqlite/SqlitePreferenceStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/render/text/TextRenderer.h"
#include "platform/ui/UiSystem.h"
#include "platform/rhythm/RhythmCache.h"
#include "platform/services/desktop/DesktopAdService.h"
#include "platform/services/desktop/SystemCalendar.h"
#include "platform/services/desktop/DesktopNotificationService.h"
#include "platform/services/libnotify/LibnotifyNotificationService.h"
#include "platform/services/desktop/FileAnalyticsService.h"
#include "platform/services/desktop/DesktopPermissionService.h"
#include "platform/services/memory/MemoryAdService.h"
#include "platform/services/memory/MemoryShareService.h"
#include "platform/services/sdl/SdlShareService.h"
#include "platform/services/sqlite/SqliteGameServices.h"
#include "player/PlayerBallController.h"
#include "core/RunPalette.h"
#include "ui/CalibrationPanel.h"
#include "ui/DailyRewards.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {

// "embedded" as the song server or the probe URL: serve the generated songs (the "songs" folder
// of the install paths) from 127.0.0.1 on a free port, with the probe page, and write the resolved
// addresses into the settings the game reads. Null when neither setting asks for it or it
// cannot start (the game then finds no song server and shows the no-internet state).
std::unique_ptr<StaticFileServer> startEmbeddedSongServer(Settings& settings, const std::filesystem::path& folder) {
    const bool server = settings.getString("songServer") == "embedded";
    const bool probe = settings.getString("probeUrl") == "embedded";
    if (!server && !probe) return nullptr;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        Log::warning("embedded song server: no song folder beside the program (build the \"songs\" target); "
                     "songs that are not cached cannot be downloaded");
        return nullptr;
    }
    const std::string marker = settings.getString("probeMarker");
    if (marker.size() > 80) Log::warning("embedded song server: the probe marker is longer than the 80 characters the probe reads");
    auto songs = std::make_unique<StaticFileServer>(folder, PlayerController::kSongPath);
    songs->setPage("/probe", marker + "\n<html><body><p>" + marker + "</p></body></html>\n");
    if (songs->start("127.0.0.1", 0) < 0) {
        Log::warning("embedded song server: cannot listen on 127.0.0.1");
        return nullptr;
    }
    if (server) settings.set("songServer", songs->baseUrl());
    if (probe) settings.set("probeUrl", songs->baseUrl() + "/probe");
    Log::event({{"event", "song_server"}, {"url", songs->baseUrl()}, {"folder", folder.string()}});
    return songs;
}

}  // namespace

struct App::Backends {
    std::unique_ptr<DesktopStoragePaths> storage;
    std::unique_ptr<DataFolderLock> lock;  // first in, last out: held while anything may write
    std::unique_ptr<SqlitePreferenceStore> prefs;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<MixerClock> mixerClock;
    std::unique_ptr<StaticFileServer> songServer;  // before http: transfers stop before it does
    std::unique_ptr<CurlHttpClient> http;
    std::unique_ptr<NotificationService> notifications;  // the desktop's service, else the file schedule
    LibnotifyNotificationService* desktopNotifications = nullptr;
    std::chrono::steady_clock::time_point nextNotificationCheck{};
    std::unique_ptr<FileAnalyticsService> analytics;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<SdlWindow> window;  // null when headless
    std::unique_ptr<SdlInput> sdlInput;
    std::unique_ptr<ScriptedInput> scriptedInput;  // headless, and the autopilot's finger
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<AdServiceBase> ads[2];  // primary, secondary rewarded videos
    std::unique_ptr<SqliteGameServices> gameServices;
    std::unique_ptr<SystemCalendar> calendar;
    std::unique_ptr<PermissionService> permissions;
    std::unique_ptr<ShareService> share;  // SDL with a window, memory headless
    std::mt19937 jitterRng;
};

namespace {

// Set by SIGUSR1, which a second game on the same data folder sends to this one.
std::atomic<bool> gRaiseRequested{false};

void onRaiseRequest(int) { gRaiseRequested.store(true); }

// Installed before the lock is taken: the signal must never find the holder without it (its
// default action ends the process).
void installRaiseRequestHandler() {
    struct sigaction sa {};
    sa.sa_handler = onRaiseRequest;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
}

}  // namespace

App::App(Options options) : opt_(std::move(options)), b_(std::make_unique<Backends>()) {}

App::~App() {
    if (languageSub_) MultiLanguageText::LanguageChanged().unsubscribe(languageSub_);
    // Systems unregister from the engine; then components release services before the backends go.
    b_->physics.reset();
    b_->render.reset();
    b_->ui.reset();
    if (board_ && engine_) {
        engine_->removeSystem(board_.get());
        engine_->services().boards = nullptr;
    }
    board_.reset();  // its thread uses the HTTP client and the store
    // A recorder or replay may hold the mixer to a recorded clock.
    recorder_.reset();
    replay_.reset();
    // Out of the engine's services first, so the components going with the engine leave them be.
    if (engine_) {
        engine_->services().ads[0] = engine_->services().ads[1] = nullptr;
        engine_->services().gameServices = nullptr;
    }
    b_->ads[0].reset();
    b_->ads[1].reset();
    b_->gameServices.reset();
    engine_.reset();
    b_.reset();
}

bool App::createServices() {
    if (!opt_.importFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(opt_.importFile, ec)) {
            // A folder that cannot be entered or a loop of links is no missing file: say which.
            std::cerr << "zantiro: --import: " << (ec ? ec.message() : std::string("no such file")) << ": "
                      << opt_.importFile << "\n";
            return false;
        }
    }
    if (!opt_.inputScript.empty()) {
        std::string error;
        auto script = InputScript::load(opt_.inputScript, error);
        if (!script) {
            std::cerr << "zantiro: input script: " << error << "\n";
            return false;
        }
        script_ = std::make_unique<InputScript>(std::move(*script));
    }
    nlohmann::json replayRun;
    if (!opt_.replayFile.empty()) {
        std::ifstream f(opt_.replayFile);
        replayRun = nlohmann::json::parse(f, nullptr, false);
        const std::string bad = f ? RunReplay::check(replayRun) : "cannot read the file";
        if (!bad.empty()) {
            std::cerr << "zantiro: --replay: " << bad << "\n";
            Log::event({{"event", "replay_error"}, {"error", bad}});
            return false;
        }
        opt_.seed = replayRun["seed"].get<unsigned long long>();  // the replay chooses its level itself
    }
    if (!opt_.settingsFile.empty()) {
        try {
            settings_.loadFile(opt_.settingsFile);
        } catch (const SettingsError& e) {
            std::cerr << "zantiro: " << e.what() << "\n";
            return false;
        }
    }
    std::vector<std::filesystem::path> searched;
    paths_ = InstallPaths::find(&searched);
    if (paths_.assets.empty()) {
        std::string where;
        for (const auto& p : searched) where += "\n  " + p.string();
        std::cerr << "zantiro: cannot find the game's assets; looked in:" << where << "\n";
        return false;
    }
    Log::event({{"event", "install_paths"}, {"assets", paths_.assets.string()}, {"songs", paths_.songs.string()}});
    b_->storage = std::make_unique<DesktopStoragePaths>(opt_.dataDir, settings_.getString("storageRoot"));
    const std::filesystem::path data = b_->storage->dataFolder();
    // One game per data folder: a second would keep its own coins and overwrite the first's.
    // The first game, asked by a signal, brings its window forward.
    installRaiseRequestHandler();
    DataFolderLock::Refusal refusal;
    b_->lock = DataFolderLock::acquire(data, refusal);
    if (!b_->lock) {
        Log::event({{"event", "already_running"}, {"data_dir", data.string()}, {"pid", refusal.holderPid}});
        if (refusal.held) {
            std::cerr << "zantiro: the game is already running on this data folder (" << data.string() << ")\n";
            if (refusal.holderPid > 0) ::kill(static_cast<pid_t>(refusal.holderPid), SIGUSR1);
        } else {
            std::cerr << "zantiro: " << refusal.error << "\n";
        }
        startExit_ = 3;
        return false;
    }
    // Songs cached beside the stores (the layout before songs/) move into their folder first.
    for (const std::string& name : DataFolder::migrate(data)) Log::info("moved the cached song " + name + " into songs/");
    // A download cut off by a kill or a power loss leaves its ".part"; nothing would clear it
    // until that song downloads again.
    // So does a rhythm-cache write cut off by a kill; its bytes count against the cache's bound.
    for (const std::string& name : RhythmCache(DataFolder::rhythmCache(data)).removeTemporaryFiles())
        Log::info("removed the unfinished rhythm-cache entry " + name);
    for (const auto& folder : {DataFolder::songs(data), data})
        for (const std::string& name : removeStalePartialDownloads(folder)) {
            Log::info("removed the unfinished download " + name);
            Log::event({{"event", "stale_part_removed"}, {"file", name}});
        }
    b_->prefs = std::make_unique<SqlitePreferenceStore>(data / "prefs.db");
    // The desktop's notification service shows the daily reminder; headless, or where none
    // answers, the schedule is only kept (and the game offers no reminder).
    if (!opt_.headless) {
        std::string why;
        if (auto n = LibnotifyNotificationService::open(data, settings_.getString("gameTitle"), &why)) {
            Log::event({{"event", "notifications"}, {"server", n->serverName()}});
            b_->desktopNotifications = n.get();
            b_->notifications = std::move(n);
        } else {
            Log::info("no desktop notifications (" + why + "); the daily reminder is not offered");
        }
    }
    if (!b_->notifications) b_->notifications = std::make_unique<DesktopNotificationService>(data);
    b_->analytics = std::make_unique<FileAnalyticsService>(data);
    b_->songServer = startEmbeddedSongServer(settings_, paths_.songs);
    b_->http = std::make_unique<CurlHttpClient>();

    if (!opt_.headless) {
        std::string error;
        if (auto card = SdlAudioOutput::open(&error)) b_->mixer = std::make_unique<Mixer>(std::move(card));
        else Log::warning("no sound card (" + error + "); playing silently on the headless mixer");
    }
    // A replay of a sound card's run mixes at the card's rate, as the run heard it.
    const int replayRate = replayRun.is_object() && replayRun["inputs"].contains("clock")
                               ? replayRun["inputs"]["clock"]["rate"].get<int>()
                               : 48000;
    if (!b_->mixer) b_->mixer = std::make_unique<HeadlessMixer>(replayRate);
    // The player's own songs: MPEG-4 audio, tags, fingerprints. They live as long as the program.
    static FfmpegDecoder containerDecoder;
    static TaglibTagReader tagReader;
    static ChromaprintFingerprinter fingerprinter;
    AudioDecoder::setContainerDecoder(&containerDecoder);
    AudioImporter::setReaders(&tagReader, &fingerprinter);

    engine_ = std::make_unique<Engine>(gameRegistry(), paths_.assets);
    // A headless run lays the interface out for the screen it stands for (a window keeps its own).
    if (opt_.portrait) std::swap(engine_->screenWidth, engine_->screenHeight);
    // A replay lays it out for the screen the run was played on.
    if (replayRun.is_object() && replayRun["inputs"]["start"].contains("screen")) {
        engine_->screenWidth = replayRun["inputs"]["start"]["screen"][0].get<int>();
        engine_->screenHeight = replayRun["inputs"]["start"]["screen"][1].get<int>();
    }
    if (!opt_.headless) {
        SdlWindow::Options wo;
        if (opt_.portrait) std::swap(wo.width, wo.height);
        std::string error;
        b_->window = SdlWindow::open(wo, engine_.get(), &error);
        if (!b_->window) {
            Log::warning("no window (" + error + "); running headless");
            opt_.headless = true;
        }
    }
    QualitySettings::displayRefreshRate = b_->window ? b_->window->refreshRate() : 0;
    Services& s = engine_->services();
    s.prefs = b_->prefs.get();
    s.mixer = b_->mixer.get();
    // The player's measured delay to the ear: a run may be given its own, else the stored one.
    const int offsetMs = opt_.audioOffsetMs ? *opt_.audioOffsetMs : CalibrationPanel::storedOffsetMs(*b_->prefs);
    b_->mixer->setHeardOffsetSeconds(offsetMs / 1000.0);
    RunPalette::forcedOn = opt_.colourBlind;
    s.http = b_->http.get();
    s.settings = &settings_;
    s.notifications = b_->notifications.get();
    s.analytics = b_->analytics.get();
    s.storage = b_->storage.get();
    // Rewarded videos play as the settings say; with a window they show an overlay.
    for (int i = 0; i < 2; ++i) {
        const auto o =
            AdServiceBase::optionsFromSettings(settings_, i == 0 ? "adPrimaryBehaviour" : "adSecondaryBehaviour", i == 1);
        if (b_->window)
            b_->ads[i] = std::make_unique<DesktopAdService>(*engine_, o, [i] {
                return DesktopAdService::Texts{MultiLanguageText::Text(i == 0 ? "adrewarded" : "adsponsored"),
                                               MultiLanguageText::Text("adrewardwhenended")};
            });
        else
            b_->ads[i] = std::make_unique<MemoryAdService>(*engine_, o);
        s.ads[i] = b_->ads[i].get();
    }
    b_->gameServices =
        std::make_unique<SqliteGameServices>(data / "leaderboards.db");
    s.gameServices = b_->gameServices.get();
    b_->permissions = std::make_unique<DesktopPermissionService>(DesktopPermissionService::grantedBySettings(settings_));
    s.permissions = b_->permissions.get();
    // SDL's clipboard and browser hand-off need its video subsystem, which only a window starts.
    if (b_->window)
        b_->share = std::make_unique<SdlShareService>();
    else
        b_->share = std::make_unique<MemoryShareService>();
    s.share = b_->share.get();
    b_->calendar = std::make_unique<SystemCalendar>();
    s.calendar = b_->calendar.get();

    Random::seed(opt_.seed);
    b_->jitterRng.seed(static_cast<unsigned>(opt_.seed));
    b_->mixerClock = std::make_unique<MixerClock>(*b_->mixer);
    engine_->addSystem(b_->mixerClock.get());
    // Input first in the frame: the autopilot and headless runs use the scripted finger; a window
    // without the autopilot reads SDL (which also pumps the window's events).
    if (b_->window && !opt_.autoplay) {
        b_->sdlInput = std::make_unique<SdlInput>(b_->window->sdlWindow());
        SdlWindow* w = b_->window.get();
        b_->sdlInput->addEventListener([w](const SDL_Event& e) { w->handleEvent(e); });
        // A song file dropped on the window is taken as if chosen in the file browser.
        b_->sdlInput->addEventListener([](const SDL_Event& e) {
            if (e.type != SDL_DROPFILE || !e.drop.file) return;
            const std::string path = e.drop.file;
            SDL_free(e.drop.file);
            Log::event({{"event", "file_dropped"}, {"accepted", SongImporter::DropFile(path)}});
        });
        s.input = b_->sdlInput.get();
        engine_->addSystem(b_->sdlInput.get());
    } else {
        b_->scriptedInput = std::make_unique<ScriptedInput>();
        s.input = b_->scriptedInput.get();
        engine_->addSystem(b_->scriptedInput.get());
    }
    engine_->addSystem(b_->http.get());
    b_->physics = std::make_unique<PhysicsWorld>(*engine_);
    engine_->addSystem(b_->physics.get());
    // The interface lays out and takes clicks in headless runs too, so the autopilot's taps land.
    b_->ui = std::make_unique<UiSystem>(*engine_, nullptr, b_->window != nullptr);
    engine_->addSystem(b_->ui.get());
    // Han characters follow the interface language (the same code points differ per region).
    UiSystem* ui = b_->ui.get();
    languageSub_ = MultiLanguageText::LanguageChanged().subscribe([ui](int no) {
        if (TextRenderer* text = ui->text()) text->setDefaultHanVariant(hanVariantForLanguage(no));
    });
    // Visibility drives road recycling, so headless runs get the render system too (no drawing).
    b_->render = std::make_unique<RenderSystem>(*engine_, b_->window ? &b_->window->renderer() : nullptr);
    b_->render->addOverlay(b_->ui.get());
    if (b_->window) {
        SdlWindow* w = b_->window.get();
        b_->render->setPresent([w] { w->present(); });
    }
    engine_->addSystem(b_->render.get());
    if (script_) scriptTapper_ = std::make_unique<Tapper>(*engine_, injectedInput(), *b_->ui, "script");
    if (!replayRun.is_null()) {
        replayTapper_ = std::make_unique<Tapper>(*engine_, injectedInput(), *b_->ui, "replay");
        auto* headless = dynamic_cast<HeadlessMixer*>(b_->mixer.get());
        if (!headless) {
            std::cerr << "zantiro: --replay needs the headless mixer\n";
            return false;
        }
        replay_ = std::make_unique<RunReplay>(*engine_, *b_->scriptedInput, *replayTapper_, headless->headlessOutput(),
                                              std::move(replayRun));
        replay_->beforeStart();
        if (const std::string bad = replay_->prepareOwnSong(b_->storage->dataFolder()); !bad.empty()) {
            std::cerr << "zantiro: --replay: " << bad << "\n";
            Log::event({{"event", "replay_error"}, {"error", bad}});
            return false;
        }
    } else {
        auto* headless = dynamic_cast<HeadlessMixer*>(b_->mixer.get());
        recorder_ = std::make_unique<RunRecorder>(opt_.seed, headless ? &headless->headlessOutput() : nullptr);
        const std::string server = settings_.getString("boardServer");
        if (!server.empty()) {
            board_ = std::make_unique<BoardClient>(*b_->prefs, *b_->http, server, settings_.getString("boardName"));
            engine_->addSystem(board_.get());
            engine_->services().boards = board_.get();
        }
    }
    return true;
}

InputState& App::injectedInput() { return b_->sdlInput ? b_->sdlInput->state() : b_->scriptedInput->state(); }

double App::nextFrameSeconds() {
    if (replayDt_ > 0) return replayDt_;
    if (opt_.jitterMaxMs > 0) {
        std::uniform_int_distribution<int> d(opt_.jitterMinMs, opt_.jitterMaxMs);
        return d(b_->jitterRng) / 1000.0;
    }
    int fps = engine_->targetFrameRate > 0 ? engine_->targetFrameRate : 60;
    return 1.0 / fps;
}

void App::frameHooks() {
    if (engine_->activeSceneName() != lastScene_) {
        lastScene_ = engine_->activeSceneName();
        Log::event({{"event", "scene_loaded"}, {"scene", lastScene_}});
        if (lastScene_ == "Main") mainSceneFrame_ = engine_->frameCount();
    }
    // --language N: chosen as its language button would choose it, before the main scene exists
    // (the loading screen's texts follow the change).
    if (opt_.language > 0 && !languageApplied_ && lastScene_ == "Loading") {
        languageApplied_ = true;
        if (MultiLanguageText* store = MultiLanguageText::Instance()) store->SetLanguage(opt_.language);
    }
    // --level/--type start that run once the main scene's managers have started, through the
    // home screen's level choice (the autopilot makes its own).
    if (!launched_ && !autopilot_ && !opt_.importFile.empty() && mainSceneFrame_ >= 0 &&
        engine_->frameCount() > mainSceneFrame_) {
        launched_ = true;
        importFailures_ = SongImporter::failures();
        if (!SongImporter::ImportFromOutside(opt_.importFile)) Log::error("--import: the scene has no song importer");
    }
    // Headless nobody can choose another file: a refused --import ends the program.
    if (launched_ && !b_->window && !autopilot_ && !opt_.importFile.empty() && importFailures_ >= 0 &&
        SongImporter::failures() > importFailures_) {
        importFailures_ = -1;
        std::cerr << "zantiro: --import: the song was refused\n";
        scriptExit_ = scriptExit_ ? scriptExit_ : 1;
        engine_->Quit();
    }
    if (!launched_ && !autopilot_ && opt_.level > 0 && mainSceneFrame_ >= 0 &&
        engine_->frameCount() > mainSceneFrame_) {
        if (!chooser_) {
            launchTapper_ = std::make_unique<Tapper>(*engine_, injectedInput(), *b_->ui, "launch");
            chooser_ = std::make_unique<LevelChooser>(*engine_, *launchTapper_, opt_.level, opt_.type > 0 ? opt_.type : 2,
                                                      b_->window == nullptr);
        }
        switch (chooser_->step()) {
            case LevelChooser::Result::Working: break;
            case LevelChooser::Result::Failed: Log::error("--level: " + chooser_->error()); [[fallthrough]];
            default: launched_ = true;
        }
    }
    // One screenshot at a time; the next is due once the one before is written.
    const size_t shots = std::max<size_t>(opt_.screenshotAt.size(), 1);
    if (screenshotPending_ && b_->render && !b_->render->screenshotPending()) {
        screenshotPending_ = false;
        if (b_->window && !b_->render->lastScreenshotError().empty())
            Log::error("screenshot: " + b_->render->lastScreenshotError());
    }
    if (!opt_.screenshot.empty() && !screenshotPending_ && screenshotsTaken_ < shots &&
        engine_->time() >= (opt_.screenshotAt.empty() ? 0 : opt_.screenshotAt[screenshotsTaken_])) {
        if (b_->window) {
            b_->render->requestScreenshot(opt_.screenshotFile(screenshotsTaken_));
            screenshotPending_ = true;
        } else if (screenshotsTaken_ == 0) {
            Log::warning("--screenshot needs a window; none in a headless run");
        }
        ++screenshotsTaken_;
    }
    if (b_->desktopNotifications && std::chrono::steady_clock::now() >= b_->nextNotificationCheck) {
        b_->nextNotificationCheck = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        b_->desktopNotifications->pump(LibnotifyNotificationService::nowUnix());
    }
    if (autopilot_) autopilot_->afterFrame();
    if (replay_) replayDt_ = replay_->afterFrame(0);
    if (recorder_) {
        if (auto run = recorder_->afterFrame(*engine_, lastDt_)) {
            if (!opt_.recordRun.empty()) {
                std::ofstream f(opt_.recordRun);
                f << run->dump() << "\n";
                if (!f) Log::error("--record-run: cannot write " + opt_.recordRun);
            }
            // A run of the player's own song goes with the song (fingerprint, rhythm, length); one
            // without a fingerprint has no board to go to and stays in the local records.
            const int level = run->value("level", 0);
            const bool ownSong = level == PlayerController::kImportedSongLevel;
            if (board_ && level >= 1 && (!ownSong || run->contains("song"))) board_->submit(*run);
        }
    }
    if (script_ && !script_->afterFrame(*engine_, *scriptTapper_) && scriptExit_ == 0) {
        std::cerr << "zantiro: input script: " << script_->error() << "\n";
        Log::event({{"event", "input_script_error"}, {"error", script_->error()}});
        scriptExit_ = 2;
        engine_->Quit();
    }
    if (opt_.quitAfter > 0 && engine_->time() >= opt_.quitAfter) engine_->Quit();
}

int App::run() {
    Log::setVerbose(opt_.verbose);
    Log::setEventSink(opt_.logJson);
    if (!createServices()) return startExit_ ? startExit_ : 2;
    if (onEngineReady) onEngineReady(*engine_);
    PlayerBallController::audioLock = opt_.audioLock;
    if (opt_.autoplay) {
        if (opt_.level <= 0) opt_.level = 1;  // a demo run of the first level
        Autopilot::Config ac;
        ac.pauses = opt_.autoplayPauses;
        ac.miss = opt_.autoplayMiss;
        ac.seed = opt_.seed;
        ac.level = opt_.level;
        ac.type = opt_.type > 0 ? opt_.type : 2;
        ac.revive = !opt_.autoplayNoRevive;
        ac.importFile = opt_.importFile;
        autopilotTapper_ = std::make_unique<Tapper>(*engine_, injectedInput(), *b_->ui, "autopilot");
        autopilot_ = std::make_unique<Autopilot>(*engine_, *b_->scriptedInput, *autopilotTapper_, ac);
    }
    try {
        engine_->LoadScene("Loading");
    } catch (const std::exception& e) {
        std::cerr << "zantiro: " << e.what() << "\n";
        return 1;
    }
    if (b_->window) return windowLoop();
    auto wallStart = std::chrono::steady_clock::now();
    double simulated = 0;
    while (!engine_->quitRequested()) {
        const double dt = nextFrameSeconds();
        lastDt_ = static_cast<float>(dt);
        engine_->Frame(lastDt_);
        simulated += dt;
        frameHooks();
        if (engine_->hasPendingLoads() || BackgroundWork::pending()) {
            // A scene load, song download, decode or analysis takes real time: the clock keeps
            // pace with it, so a slow machine (or a sanitizer build) sees the same game times.
            std::this_thread::sleep_for(std::chrono::duration<double>(dt));
        } else if (opt_.speed > 0) {
            auto due = wallStart + std::chrono::duration<double>(simulated / opt_.speed);
            std::this_thread::sleep_until(due);
        }
    }
    // A run that ended just now is sent before the program goes (bounded: offline, it waits in the outbox).
    if (board_) board_->flush(30);
    if (scriptExit_) return scriptExit_;
    if (replay_) return replay_->exitCode();
    return autopilot_ ? autopilot_->exitCode() : 0;
}

int App::windowLoop() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!engine_->quitRequested()) {
        if (!b_->sdlInput) b_->window->pumpEvents();  // the autopilot plays; the window still listens
        if (gRaiseRequested.exchange(false)) b_->window->raise();  // a second game was started
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > 0.1) dt = 0.1;  // a stall (a dragged window) must not fling the run forward
        lastDt_ = static_cast<float>(dt);
        engine_->Frame(lastDt_);
        frameHooks();
        // In step with the display the swap itself waits; otherwise (vsync refused, as under Xvfb,
        // or a rate below the display's) the loop sleeps out the frame.
        const int fps = engine_->targetFrameRate;
        const bool swapPaces = b_->window->vsyncActive() && fps >= b_->window->refreshRate();
        if (fps > 0 && !swapPaces) std::this_thread::sleep_until(now + std::chrono::duration<double>(1.0 / fps));
    }
    if (board_) board_->flush(5);
    if (scriptExit_) return scriptExit_;
    return autopilot_ ? autopilot_->exitCode() : 0;
}

}  // namespace zantiro
