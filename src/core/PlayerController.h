// The run controller: lays the road from the song's onsets (TrackBuilder.cpp), loads, analyses and
// plays the song (SongLoader.cpp), and owns the three coloured vehicles (player/Vehicles.cpp).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "run/BackgroundWork.h"
#include "core/GameState.h"
#include "core/Sound.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/rhythm/Beat.h"
#include "platform/rhythm/Onset.h"
#include "run/RoadPlan.h"
#include "run/Run.h"
#include "run/SongSource.h"

namespace zantiro {

class BeatTrack;
class OnsetTrack;
class CameraController;
class Collider;
class PlayerBallController;
class VehicleSet;
class Label;
class HttpClient;
class RhythmAnalyzer;
class RhythmData;
class RhythmPlayer;

class PlayerController : public Component {
public:
    PlayerController();
    ~PlayerController() override;  // with the vehicles (player/Vehicles.cpp)

    static inline Event<> PlayerDied;

    // Stops every routine of the controller and announces the death.
    void Die();

    // Lifecycle (PlayerController.cpp): each callback calls the helpers of every concern.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    // ---- road (TrackBuilder.cpp)
    // Road set-up: the edge markers are put `GameManager.width` apart and `limitPlane` + 1 tiles
    // are laid between them along +z. Items: one entry per gap between kept onsets, placed
    // gap × the run's tempo further along z, so a vehicle driving at that many units per second
    // from z = 66 meets each item when the song is at its onset. The run's placement cursor keeps
    // thirty entries placed ahead of the entries behind the vehicle (placeAhead, each fixed step).
    std::vector<Template> PlaneTemplates;  // index: the stored "KESTO_CURRENT_ROAD"
    Ref<SceneObject> originalPoint1, originalPoint2;  // left and right edge markers
    std::vector<Template> Collects;      // 0-2: placed at x = 9; 3-5: collectibles of colour 1-3
    std::vector<Template> RoadCrossing;  // colour gates: entry k switches to colour k + 1
    Template Coins;
    Template Complete;  // the finish
    // Set by the song hand-over; they may alias the rhythm data that holds them.
    std::shared_ptr<const OnsetTrack> track;
    std::shared_ptr<const BeatTrack> trackForBmp;
    // The kept onsets, the gap list, the road's length and where placement stands are the run's
    // (roadPlan(), run().placing()).
    bool ForEndless = false;  // the loading screen's hand-over is on its way
    // The gentle start (scene-set; 0 keeps the placement rules as they are): no item before
    // this onset on every lap, the first collectibles in the starting lane, and on the very first
    // run no harmful item before GentleSeconds.
    float LeadInSeconds = 0;
    int SteadyCollectibles = 0;
    float GentleSeconds = 0;

    // Raised by HideLoading, right after the first pass: the interface manager takes over
    // (scenery lists, vehicles).
    static inline Event<> LoadingHandOver;
    // The loading cover and the screens around it are the interface's: the loader raises what
    // happens to the song and the interface shows it, in the player's language.
    static inline Event<int> ProgressReached;  // the percentage reached
    static inline Event<> SongHandedOver;      // ready: the level-type panel goes
    static inline Event<PlayerController&, SongFailure, int> SongFailed;  // the reason, the HTTP status or 0
    // The probe got no reply: the no-internet panel instead of the reason (the probe's address).
    static inline Event<PlayerController&, const std::string&> NoInternet;
    static inline Event<> SongRetried;         // after a failure: loading again from 0 %
    static inline Event<int> NextLevelSuggested;  // the results' suggestion, as the run begins
    // The application was left during a run: the interface holds it (the music paused, the
    // hold-to-play overlay) unless a cover already stands in the way.
    static inline Event<> LeftMidRun;

    void ReUsePlane(SceneObject& plane);  // moves a tile to the front of the road
    // The tiles laid before a run take the road chosen since (the garage, before PLAY): each is
    // replaced in place by the chosen road's tile. Nothing happens once the run is under way.
    void RelayRoad();
    // Song ready: onsets -> gap list -> counting pass -> first pass, then (once per scene) HideLoading.
    void StoreInfo();
    void FinalBeats(std::vector<float> keptOnsets);  // plans the first lap from them: gap list, counting pass
    void FixedUpdate() override;  // placeAhead, while the run lasts
    void placeAhead();          // places every entry due for the controller's z (the first pass at once)
    void StartAgain();          // endless: placement starts over at entry 0 and the song restarts
    void HideLoading();
    // The run's song slot (SoundManager::songSlot of the run's set-up).
    SoundPtr levelSongSlot() const;

    // The run's set-up, handed over once as the run begins (its first Playing; a revive keeps it).
    void beginRun(const RunSetup& setup) { run_.begin(setup); }
    const RunSetup& setup() const { return run_.setup(); }

    // The current lap's road: what is placed and where (the plan of StoreInfo, then of each
    // StartAgain). Items exist for the entries the run has placed (and the finish once placed).
    const RoadPlan& roadPlan() const { return run_.plan(); }
    const Run& run() const { return run_; }
    Run& run() { return run_; }
    // The item placed for an entry of the current lap (gaps.size(): the finish); null when the
    // entry placed nothing or its item has gone.
    SceneObject* placedItem(int entry) const;
    // The highest entry of the current lap handled so far (-1 before the first); entries after
    // it have no item yet. The finish counts as entry gaps.size().
    int lastPlacedEntry() const { return lastPlaced_; }
    // A road laid by hand (tests, tools): an item already in the scene, with its RoadItem, joins
    // the current lap's plan as its entry, where it stands. Nothing more is placed for it.
    void adoptItem(SceneObject& item);

private:
    void awakeRoad();
    void startRoad();
    void layTile(SceneObject* reuse);
    void CointTotalCollect();  // the collectibles to take, from the plan's counting pass
    float height = 25;         // tile length along z, GameManager.lenght
    int levelType() const { return run_.setup().type; }
    void planLap(bool countingPass, std::vector<float> keptOnsets);
    void placeEntry(const RoadPlan::Entry& e);
    void finishTest(int i);
    SceneObject* placeItem(const Template& t, Vec3 position, bool turnedX90, int entry, float onsetSeconds);
    Run run_;
    std::vector<Ref<SceneObject>> placed_;  // by entry of the current lap
    int lastPlaced_ = -1;
    bool configFaultLogged_ = false;
    int laidRoad_ = -1;  // the road the tiles were laid with

public:

    // ---- song (SongLoader.cpp)
    // On the first Playing of a scene life the song source is asked for the run's song (the
    // request comes with the run's set-up, RunSetup::song): a built-in level's song from
    // the cache, or downloaded from the song server after a connectivity probe (progress 0-50 %),
    // decoded into the level type's sound slot with the shipped rhythm data (built-in levels,
    // 100 %); or the player's own song with the analyser's rhythm data (level 999, 50-100 %).
    // When it is ready it is handed to the rhythm player and the road is built at once.
    static constexpr int kImportedSongLevel = 999;
    // Path on the song server under its address; the file name follows.
    static constexpr const char* kSongPath = "/demo/zantiro_songs/normal/";

    std::vector<std::string> Songname;  // per built-in level: last URL segment and cache file name
    std::vector<std::shared_ptr<const RhythmData>> SongsRhythmData;  // shipped; never released
    Ref<RhythmAnalyzer> analyzer;
    Ref<RhythmPlayer> player;
    Ref<Label> songMessage;   // optional line under the progress text: why the song cannot play
    Ref<SceneObject> songActions;  // optional RETRY / HOME controls shown with a failure
    Ref<SceneObject> loadingTitle;  // optional "LOADING..." heading: hidden while a failure is shown

    // The run's song has been asked for (the first Playing of the scene's life): the run is on,
    // the vehicles drive and steer. A run whose song comes by other means (tests, tools laying a
    // road by hand) is marked so without a request.
    bool songRequested() const { return songRequested_; }
    void markSongRequested() { songRequested_ = true; }
    void ShowRandomSong();
    static int downloadProgress(float fraction);  // 0-50 %: 0.37 gives 18
    static int analysisProgress(float fraction);  // 50-100 %: 0.999 gives 99
    void PlaySong();
    // Plays Songname[no] (not no - 1) as the level list's preview does (core/SongPreview.h).
    void PlayLevelSong(int no);

    // Each failure leaves the loading screen up with the reason in words and the way out (retry,
    // home); the run never starts. No internet shows its own panel instead of the words.
    // After a failure: hides the reason and loads the song again (probe, download, decode).
    void RetrySong();

private:
    void OnGameStateChanged(GameState newState, GameState oldState);
    void awakeSong();
    void enableSong();
    void disableSong();
    void pauseSong(bool paused);
    void setProgress(int percent) { ProgressReached(percent); }
    void failSong(SongFailure failure, const std::string& detail, int httpStatus = 0);
    void noInternet(const std::string& probeUrl);
    void loadSong();
    void songReady(const SongSource::Song& song);
    void handOver(const ClipPtr& clip, std::shared_ptr<const RhythmData> data);
    SongSource source_;
    int stateSubscription_ = 0;
    bool songFailed_ = false;
    bool songRequested_ = false;

public:

    // ---- vehicles and colours (player/Vehicles.cpp)
    // Three copies of the chosen model, one per colour number (the VehicleSet), all driving at
    // the run's tempo; only the copy of the current colour is scaled up and solid, the others are
    // shrunk to nothing 10 units below it. A colour gate swaps the active copy.
    std::vector<float> CarYpos;  // height above the road per model (CharacterManager index)
    // The copies and the effects they leave (VehicleSet::effects).
    const VehicleSet& vehicles() const { return *vehicles_; }
    VehicleSet& vehicles() { return *vehicles_; }
    Ref<SceneObject> camera;  // carries the CameraController
    // The scenery that takes the run's colour, gathered by StorePillars and let go with the copies.
    struct Scenery {
        std::vector<Ref<SceneObject>> pillars;  // right side (RightSideBg)
        std::vector<Ref<SceneObject>> sides;    // left side (LeftSideBg)
    };
    const Scenery& scenery() const { return scenery_; }

    // Effect colour of a colour number (alpha 1); white for any other number.
    static Color effectColor(int no);
    void StorePillars();
    void LoadCars();
    void ApplyColorFrom(int no, Vec3 pos);
    void ActiveCar();
    void gameComplete(SceneObject& finish);
    void DestroyPlane();
    void ChangeColor(int no);
    // The rails' glow on the song's beats: kRailGlowHigh of their colour on a beat, falling to
    // kRailGlowLow a fifth of a second later (LevelLook::pulse); kRailGlowLow without music. Their
    // colour itself follows up to full.
    static constexpr float kRailGlowLow = 0.22f, kRailGlowHigh = 1.6f;
    // The copy of a colour number (1..3), or null.
    SceneObject* car(int no) const;
    PlayerBallController* activeBall() const;

private:
    void updateVehicles();
    void setCarPositions();
    void changeCar(int no);
    void DisableGravity();
    float beatGlow() const;
    std::unique_ptr<VehicleSet> vehicles_;
    Scenery scenery_;
    Vec3 CarPos{};  // where the last colour switch happened
    bool OnceOnStart = false;
    CameraController* cameraController() const;
};

}  // namespace zantiro
