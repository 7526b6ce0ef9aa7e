// The run controller's song: the song source asked for the run's song (the request comes with the
// run's set-up, core/RunSong.h), what the loading cover shows meanwhile, the hand-over to the
// rhythm player and the road, playback and the pause on leaving the application.
#include "core/PlayerController.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/GameManager.h"
#include "core/LevelRecords.h"
#include "core/SongPreview.h"
#include "core/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmAnalyzer.h"
#include "platform/rhythm/RhythmData.h"
#include "platform/rhythm/RhythmPlayer.h"
#include "platform/ui/Label.h"
#include "run/LevelRules.h"

namespace zantiro {

namespace {

constexpr int kSuggestionLevels = 17;  // the replay suggestion is one of 1..17

bool validLevelType(int type) { return LevelRules::of(type) != nullptr; }
void show(const Ref<SceneObject>& panel) {
    if (panel) panel->SetActive(true);
}

void hide(const Ref<SceneObject>& panel) {
    if (panel) panel->SetActive(false);
}

}  // namespace

// ---- lifecycle helpers

void PlayerController::enableSong() {
    // The handler captures this, so the subscription id is kept for disableSong to remove it
    // before the controller goes.
    stateSubscription_ = GameManager::GameStateChanged.subscribe(
        [this](GameState newState, GameState oldState) { OnGameStateChanged(newState, oldState); }, this);
}

void PlayerController::disableSong() {
    GameManager::GameStateChanged.unsubscribe(stateSubscription_);
    stateSubscription_ = 0;
}

void PlayerController::pauseSong(bool paused) {
    if (!paused) return;
    GameManager* gm = GameManager::Instance();
    if (gm && gm->gameState() == GameState::Playing) LeftMidRun();
}

// ---- start of a run

void PlayerController::OnGameStateChanged(GameState newState, GameState /*oldState*/) {
    if (newState != GameState::Playing || songRequested_) return;
    songRequested_ = true;
    ShowRandomSong();
    // Rhythm data from an earlier analysis goes; the shipped data stays with the level list.
    if (RhythmPlayer* p = player.get(); p && p->rhythmData) {
        bool shipped = false;
        for (const auto& d : SongsRhythmData) shipped = shipped || d == p->rhythmData;
        if (!shipped) p->release();
    }
    loadSong();
}

void PlayerController::loadSong() {
    const SongSource::Request& song = setup().song;
    if (song.empty()) return;  // nothing to ask for (the log said why as the run began)
    if (!song.cacheFile.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(song.cacheFile.parent_path(), ec);  // a failure shows as the download's own
    }
    StartRoutine(source_.load(song));
}

void PlayerController::ShowRandomSong() {
    // Not a draw: the next level the player can play now, so the suggestion is never a dead end.
    NextLevelSuggested(LevelRecords::nextPlayable(setup().level, kSuggestionLevels));
}

// ---- the loading cover's percentage

int PlayerController::downloadProgress(float fraction) {
    // The download fills the first half of the bar; the epsilon keeps 0.37 from reading as 36.
    const int percentage = static_cast<int>(std::floor(fraction * 100.0f + 1e-3f));
    return percentage * 50 / 100;
}

int PlayerController::analysisProgress(float fraction) { return 50 + static_cast<int>(fraction * 50); }

// ---- hand-over

void PlayerController::awakeSong() {
    source_.DownloadProgress.subscribe([this](float fraction) { setProgress(downloadProgress(fraction)); }, this);
    source_.AnalysisProgress.subscribe([this](float fraction) { setProgress(analysisProgress(fraction)); }, this);
    source_.RhythmInPlace.subscribe([this] { setProgress(100); }, this);
    source_.Ready.subscribe([this](const SongSource::Song& song) { songReady(song); }, this);
    source_.Failed.subscribe(
        [this](SongFailure failure, const std::string& detail, int status) {
            if (failure == SongFailure::NoInternet) noInternet(detail);
            else failSong(failure, detail, status);
        },
        this);
}

void PlayerController::songReady(const SongSource::Song& song) {
    // A level type outside the rules has no slot to play from (nothing is chosen that way).
    if (!validLevelType(levelType())) return;
    SoundPtr slot = levelSongSlot();
    if (!slot) {
        failSong(SongFailure::NoSong, "song: the level type's sound slot holds no song");
        return;
    }
    slot->clip = song.clip;
    handOver(song.clip, song.rhythm);
}

void PlayerController::handOver(const ClipPtr& clip, std::shared_ptr<const RhythmData> data) {
    if (RhythmPlayer* p = player.get()) p->setSong(clip, data);
    const OnsetTrack* onsets = data->onsetTrack();
    const BeatTrack* beatTrack = data->beatTrack();
    // Aliasing pointers: the tracks live as long as anyone holds them, with their rhythm data.
    track = onsets ? std::shared_ptr<const OnsetTrack>(data, onsets) : nullptr;
    trackForBmp = beatTrack ? std::shared_ptr<const BeatTrack>(data, beatTrack) : nullptr;
    Log::event({{"event", "song_ready"},
                {"level", setup().level},
                {"type", levelType()},
                {"seconds", clip ? clip->lengthSeconds() : 0.0},
                {"onsets", onsets ? onsets->size() : 0},
                {"beats", beatTrack ? beatTrack->size() : 0}});
    SongHandedOver();
    // Everything the road needs is here: it is laid now, and the interface takes over.
    StoreInfo();
}

// ---- playback

void PlayerController::PlaySong() {
    if (!validLevelType(levelType())) return;
    SoundManager* sm = SoundManager::Instance();
    // Plays from the same slot that the loaded clip was put in.
    if (sm) sm->PlayMusic(levelSongSlot(), false);
}

void PlayerController::PlayLevelSong(int no) { StartRoutine(streamSongPreview(*this, no)); }

// ---- failures: the way out (the interface shows the reason)

void PlayerController::noInternet(const std::string& probeUrl) {
    songFailed_ = true;
    setProgress(0);
    NoInternet(*this, probeUrl);
    // Nothing is loading any more; the controls are the way out.
    hide(loadingTitle);
    show(songActions);
}

void PlayerController::failSong(SongFailure failure, const std::string& detail, int httpStatus) {
    songFailed_ = true;
    source_.stop();
    Log::error(detail);
    Log::event({{"event", "song_error"}, {"reason", songFailureName(failure)}, {"detail", detail}});
    hide(loadingTitle);
    SongFailed(*this, failure, httpStatus);
    show(songActions);
}

void PlayerController::RetrySong() {
    if (!songFailed_) return;
    songFailed_ = false;
    Log::event({{"event", "song_retry"}});
    if (Label* label = songMessage.get()) label->gameObject().SetActive(false);
    hide(songActions);
    show(loadingTitle);
    SongRetried();
    setProgress(0);
    loadSong();
}

}  // namespace zantiro
