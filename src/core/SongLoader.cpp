// The run controller's song: what the song source is asked for (the level's cached or downloaded
// song and shipped rhythm, or the player's own song), what the loading cover shows meanwhile, the
// hand-over to the rhythm player and the road, playback and the pause on leaving the application.
#include "core/PlayerController.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/GameManager.h"
#include "core/LevelRecords.h"
#include "core/Platform.h"
#include "core/SongPreview.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/files/StoragePaths.h"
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
    if (newState != GameState::Playing || CreatedOnce) return;
    CreatedOnce = true;
    isPlay = true;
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
    if (setup().level == kImportedSongLevel) StartAnalyzing();
    else DownloadSong();
}

void PlayerController::ShowRandomSong() {
    // Not a draw: the next level the player can play now, so the suggestion is never a dead end.
    NextLevelSuggested(LevelRecords::nextPlayable(setup().level, kSuggestionLevels));
}

// ---- built-in songs: the song cache, else the song server

std::string PlayerController::songBaseUrl() const {
    std::string server = GameSettings().getString("songServer");
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + kSongPath;
}

bool PlayerController::isSafeSongName(const std::string& name) { return DataFolder::isSongFileName(name); }

void PlayerController::DownloadSong() {
    const int level = setup().level;
    if (level < 1 || level > static_cast<int>(Songname.size())) {
        failSong(SongFailure::LevelDamaged, "song: no song file for level " + std::to_string(level));
        return;
    }
    // A level whose shipped rhythm data is damaged cannot be played: say so before any download.
    const size_t no = static_cast<size_t>(level - 1);
    if (no >= SongsRhythmData.size() || !SongsRhythmData[no]) {
        failSong(SongFailure::LevelDamaged, "song: level " + std::to_string(level) + " has no usable rhythm data");
        return;
    }
    const std::string& name = Songname[no];
    DownloadFile(songBaseUrl() + name, name);
}

void PlayerController::DownloadFile(const std::string& url, const std::string& songname) {
    // The name becomes a path in the song cache: a separator or ".." would reach outside it, and
    // a name that is no song's (a store's, say) is no level's.
    if (!isSafeSongName(songname)) {
        failSong(SongFailure::LevelDamaged, "song: refusing the song file name \"" + songname +
                                                "\" (it must be a plain file name with an audio extension)");
        return;
    }
    StoragePaths* storage = engine().services().storage;
    if (!storage) {
        Log::error("song: no data folder for the song cache");
        return;
    }
    const std::filesystem::path folder = DataFolder::songs(storage->dataFolder());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // a failure shows as the download's own
    SongSource::Request request;
    request.cacheFile = folder / songname;
    request.url = url;
    request.probeUrl = GameSettings().getString("probeUrl");
    request.probeMarker = GameSettings().getString("probeMarker");
    // Built-in levels ship their rhythm data, so the run needs only the song's first seconds
    // to start; the rest decodes ahead of the play position on the request's thread.
    request.leadSeconds = kStreamLeadSeconds;
    const int level = setup().level;
    if (level >= 1 && static_cast<size_t>(level) <= SongsRhythmData.size())
        request.rhythm = SongsRhythmData[static_cast<size_t>(level - 1)];
    request.levelType = levelType();
    StartRoutine(source_.load(std::move(request)));
}

int PlayerController::downloadProgress(float fraction) {
    // The download fills the first half of the bar; the epsilon keeps 0.37 from reading as 36.
    const int percentage = static_cast<int>(std::floor(fraction * 100.0f + 1e-3f));
    return percentage * 50 / 100;
}

int PlayerController::analysisProgress(float fraction) { return 50 + static_cast<int>(fraction * 50); }

// ---- the player's own song

void PlayerController::StartAnalyzing() {
    if (!validLevelType(levelType())) return;
    SoundPtr slot = levelSongSlot();
    if (!slot || !slot->clip) {
        failSong(SongFailure::NoSong, "song: the level type's sound slot holds no song");
        return;
    }
    SongSource::Request request;
    request.clip = slot->clip;
    request.analyzer = analyzer;
    if (StoragePaths* storage = engine().services().storage) request.rhythmCache = DataFolder::rhythmCache(storage->dataFolder());
    request.levelType = levelType();
    StartRoutine(source_.load(std::move(request)));
}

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
