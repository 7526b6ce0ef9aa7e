// The run controller's song: cache, connectivity probe, download, decoding, rhythm data,
// hand-over to the rhythm player, playback and the pause on leaving the application.
#include "core/PlayerController.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/BackgroundTask.h"
#include "core/BackgroundWork.h"
#include "core/GameManager.h"
#include "core/LevelRecords.h"
#include "core/Platform.h"
#include "core/SoundManager.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/files/DataFolder.h"
#include "platform/files/StoragePaths.h"
#include "platform/http/AudioRequest.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpDownload.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmAnalyzer.h"
#include "platform/rhythm/RhythmCache.h"
#include "platform/rhythm/RhythmData.h"
#include "platform/rhythm/RhythmPlayer.h"
#include "run/LevelRules.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {

constexpr size_t kProbeChars = 80;
constexpr int kSuggestionLevels = 17;  // the replay suggestion is one of 1..17

std::string percent(int value) { return NumberFormat::current().percent(value); }

bool validLevelType(int type) { return LevelRules::of(type) != nullptr; }

HttpClient* httpClient() { return Engine::current().services().http; }

void show(const Ref<SceneObject>& panel) {
    if (panel) panel->SetActive(true);
}

void hide(const Ref<SceneObject>& panel) {
    if (panel) panel->SetActive(false);
}

PlayerController::SongFailure failureOf(const DownloadResult& r) {
    using F = PlayerController::SongFailure;
    switch (r.failure) {
        case DownloadFailure::HttpStatus: return r.status == 404 || r.status == 410 ? F::NotFound : F::ServerError;
        case DownloadFailure::TooManyRedirects: return F::Redirects;
        case DownloadFailure::Stalled: return F::Stalled;
        case DownloadFailure::TooSlow: return F::TooSlow;
        case DownloadFailure::TooLarge: return F::TooLarge;
        case DownloadFailure::RedirectElsewhere: return F::RedirectElsewhere;
        case DownloadFailure::Unreachable: return F::Unreachable;
        case DownloadFailure::Tls: return F::Secure;
        case DownloadFailure::DiskFull: return F::DiskFull;
        case DownloadFailure::CannotWrite: return F::CannotSave;
        case DownloadFailure::CutShort:
        case DownloadFailure::Network:
        case DownloadFailure::None:
        case DownloadFailure::Cancelled: break;
    }
    return F::Interrupted;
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
    UIManager* ui = UIManager::Instance();
    if (!gm || gm->gameState() != GameState::Playing || !ui) return;
    auto showing = [](const Ref<SceneObject>& panel) { return panel && panel->activeSelf(); };
    if (showing(ui->SwipeToBegin) || showing(ui->loadingScreen) || showing(ui->HowToPlay)) return;
    if (SoundManager* sm = SoundManager::Instance()) sm->PauseMusic();
    show(ui->SwipeToBegin);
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
    const int number = LevelRecords::nextPlayable(setup().level, kSuggestionLevels);
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->ButtonOver1) return;
    ui->ButtonOver1->gameObject().setName(std::to_string(number));
    ui->ButtonOver1->gameObject().SetActive(true);
}

// ---- built-in songs: cache, probe, download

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
    if (no < SongsRhythmData.size() && !SongsRhythmData[no]) {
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
    const std::string path = (folder / songname).string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // a failure shows as the download's own
    // Anything under the name counts as cached (a broken link, a folder): the request says
    // what is wrong with it, and a download could not replace it anyway.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        Log::info("audio");
        Log::event({{"event", "song_cached"}, {"file", songname}});
        StartRoutine(GetAudioClipToPlay(path));
        return;
    }
    StartRoutine(probeAndDownload(url, path));
}

Routine PlayerController::probeAndDownload(std::string url, std::string path) {
    HttpClient* http = httpClient();
    if (!http) {
        Log::error("song: no HTTP client");
        co_return;
    }
    const std::string probeUrl = GameSettings().getString("probeUrl");
    std::string html;
    {
        BackgroundWork::Scope busy;
        BackgroundTask<std::string> probe([http, probeUrl](const std::atomic<bool>& abandon) {
            return fetchProbePage(*http, probeUrl, &abandon);
        });
        co_await WaitUntil{[&probe] { return probe.isDone(); }};
        html = probe.result();
    }
    if (html.empty()) {
        UIManager* ui = UIManager::Instance();
        if (ui) {
            ui->HideGameOptions();  // it would cover the panel and the way out
            show(ui->loadingScreen);
            show(ui->Internet);
        }
        setProgressText(percent(0));
        Log::event({{"event", "no_internet"},
                    {"probe", probeUrl},
                    {"progress", ui && ui->Progress ? ui->Progress->text : std::string()}});
        // The panel says what is wrong; the controls are the way out.
        songFailed_ = true;
        hideLoadingState();
        show(songActions);
        co_return;
    }
    if (html.find(GameSettings().getString("probeMarker")) == std::string::npos) {
        failSong(SongFailure::UnexpectedProbePage, "song: the probe page " + probeUrl + " lacks the marker");
        co_return;
    }
    Log::info("No audio");
    DownloadURL = path;
    Log::event({{"event", "download_start"}, {"url", url}});
    Ref<PlayerController> self(this);
    DownloadCallbacks callbacks;
    // The download finishes into the cache even when this scene is gone; only the handlers stop.
    callbacks.progress = [self](float fraction) {
        if (PlayerController* pc = self.get()) pc->Progress(fraction);
    };
    callbacks.completed = [self](const DownloadResult& result) {
        Log::event({{"event", "download_end"}, {"ok", result.ok()}, {"status", result.status},
                    {"bytes", result.bytes}, {"error", result.error}});
        if (PlayerController* pc = self.get()) pc->Completed(result);
    };
    downloadWork_ = std::make_unique<BackgroundWork::Scope>();
    download_ = http->download(url, path, std::move(callbacks));
}

std::string PlayerController::GetHtmlFromUri(const std::string& resource) {
    HttpClient* http = httpClient();
    return http ? fetchProbePage(*http, resource) : std::string();
}

std::string PlayerController::fetchProbePage(HttpClient& http, const std::string& resource,
                                             const std::atomic<bool>* abandon) {
    HttpGetOptions options;
    // Only the page's start is read: the rest is not fetched, however much the server offers.
    options.maxBytes = kProbeMaxBytes;
    options.keepFirstBytes = true;
    if (abandon) options.progress = [abandon](long long, long long) { return !abandon->load(); };
    HttpResponse r = http.get(resource, options);
    if (!r.error.empty() || r.status < 200 || r.status > 298) return {};
    std::string buffer(kProbeChars, '\0');
    r.body.copy(buffer.data(), kProbeChars);
    return buffer;
}

void PlayerController::Progress(float fraction) {
    UIManager* ui = UIManager::Instance();
    if (ui && ui->Progress) ui->Progress->gameObject().SetActive(true);
    setProgressText(downloadProgressText(fraction));
}

std::string PlayerController::downloadProgressText(float fraction) {
    // The download fills the first half of the bar; the epsilon keeps 0.37 from reading as 36.
    const int percentage = static_cast<int>(std::floor(fraction * 100.0f + 1e-3f));
    return percent(percentage * 50 / 100);
}

std::string PlayerController::analysisProgressText(float fraction) {
    return percent(50 + static_cast<int>(fraction * 50));
}

void PlayerController::Completed(const DownloadResult& result) {
    downloadWork_.reset();
    // A newer download of the same file took over; its own completion follows.
    if (result.cancelled) return;
    if (!result.error.empty()) {
        // The status is worth showing only when the server's answer is the reason.
        failSong(failureOf(result), "song download: " + result.error,
                 result.failure == DownloadFailure::HttpStatus ? result.status : 0);
        return;
    }
    Log::info("Successfully Completed");
    StartRoutine(GetAudioClipToPlay(DownloadURL));
}

// ---- decoding

Routine PlayerController::GetAudioClipToPlay(std::string path) {
    HttpClient* http = httpClient();
    if (!http) {
        Log::error("song: no HTTP client");
        co_return;
    }
    ClipPtr clip;
    std::string error;
    bool unreadable = false, tooLong = false;
    {
        BackgroundWork::Scope busy;
        // Built-in levels ship their rhythm data, so the run needs only the song's first seconds
        // to start; the rest decodes ahead of the play position on the request's thread.
        auto request = std::make_shared<AudioRequest>(*http, "file:///" + path, kStreamLeadSeconds);
        songRequest_ = request;
        songRequestPath_ = path;
        co_await WaitUntil{[&request] { return request->isDone(); }};
        if (!request->isNetworkError() && !request->isHttpError()) clip = request->clip();
        error = request->error();
        unreadable = request->isFileUnreadable() || request->isNetworkError();
        tooLong = request->isTooLong();
    }
    if (clip) {
        LoadSongForAndroid(clip);
        co_return;
    }
    if (unreadable) {
        // Nothing was read, so nothing says the file is bad: it stays.
        failSong(SongFailure::Unreadable, "song: " + error);
        co_return;
    }
    // Read and not decodable: it would fail every later run too, so it goes and the next
    // attempt downloads it again.
    std::error_code ec;
    const bool removed = std::filesystem::remove(path, ec);
    failSong(tooLong ? SongFailure::TooLong : SongFailure::Damaged,
             "song: " + error + (removed ? "; removed the file" : ""));
}

// A cached song that turns out damaged past its first seconds plays on (silent where it is cut)
// but leaves the cache, so that the next run downloads it again.
void PlayerController::watchSongStream() {
    if (!songRequest_ || !songRequest_->isDone()) return;
    const ClipPtr clip = songRequest_->clip();
    const ClipStream* stream = clip ? clip->stream.get() : nullptr;
    const int state = stream ? stream->state.load(std::memory_order_acquire) : ClipStream::Complete;
    if (state == ClipStream::Decoding) return;
    if (state == ClipStream::Failed) {
        std::error_code ec;
        const bool removed = std::filesystem::remove(songRequestPath_, ec);
        Log::error("song: " + stream->error + (removed ? "; removed the file" : ""));
    }
    songRequest_.reset();
}

void PlayerController::LoadSongForAndroid(ClipPtr clip) {
    if (validLevelType(levelType())) {
        if (SoundPtr slot = levelSongSlot()) slot->clip = std::move(clip);
    }
    StartAnalyzing();
}

// ---- rhythm data and hand-over

void PlayerController::StartAnalyzing() {
    if (!validLevelType(levelType())) return;
    SoundPtr slot = levelSongSlot();
    if (!slot || !slot->clip) {
        failSong(SongFailure::NoSong, "song: the level type's sound slot holds no song");
        return;
    }
    StartRoutine(StartAnalyze(slot->clip));
}

Routine PlayerController::StartAnalyze(ClipPtr clip) {
    const int level = setup().level;
    std::shared_ptr<const RhythmData> data;
    if (level != kImportedSongLevel) {
        const size_t no = static_cast<size_t>(level - 1);
        if (level < 1 || no >= SongsRhythmData.size() || !SongsRhythmData[no]) {
            failSong(SongFailure::LevelDamaged, "song: no rhythm data for level " + std::to_string(level));
            co_return;
        }
        setProgressText(percent(100));
        co_await WaitForSeconds{0.001f};
        data = SongsRhythmData[no];
    } else {
        RhythmAnalyzer* a = analyzer.get();
        if (!a) {
            failSong(SongFailure::AnalysisFailed, "song: no rhythm analyser");
            co_return;
        }
        // The player's own song analysed before (same bytes, same analyser) comes from the cache.
        StoragePaths* storage = engine().services().storage;
        std::optional<RhythmCache> cache;
        if (storage && clip && !clip->sourceDigest.empty()) cache.emplace(DataFolder::rhythmCache(storage->dataFolder()));
        if (cache) {
            bool damaged = false;
            data = cache->load(clip->sourceDigest, clip->lengthSeconds(), &damaged);
            Log::event({{"event", "rhythm_cache"}, {"hit", data != nullptr}, {"damaged", damaged}});
            if (data) setProgressText(percent(100));
        }
        if (!data) {
            BackgroundWork::Scope busy;
            a->startAnalysis(clip, 5);
            for (;;) {
                const float fraction = a->progress();  // read first: below 1 unless already done
                if (a->done()) break;
                setProgressText(analysisProgressText(fraction));
                co_await EndOfFrame{};
            }
            data = a->result();
            if (!data) {
                failSong(SongFailure::AnalysisFailed, "song: the analysis gave no rhythm data");
                co_return;
            }
            std::string error;
            if (cache && !cache->store(clip->sourceDigest, *data, error)) Log::warning("rhythm cache: " + error);
        }
    }
    handOver(clip, std::move(data));
}

bool PlayerController::enoughRhythmForARoad(const RhythmData& data, double songSeconds, int levelType,
                                            std::string& why) {
    // The road is driven at the tempo of the song's last beat and laid from the gaps between the
    // onsets the level type keeps; without either the vehicle never reaches a finish.
    std::vector<Beat> beatList;
    if (const BeatTrack* b = data.beatTrack()) b->getFeatures(beatList, 0, static_cast<float>(songSeconds));
    if (beatList.empty() || !(beatList.back().bpm > 0) || !std::isfinite(beatList.back().bpm)) {
        why = "no beats with a tempo";
        return false;
    }
    std::vector<Onset> onsetList;
    if (const OnsetTrack* o = data.onsetTrack()) o->getFeatures(onsetList, 0, static_cast<float>(songSeconds));
    size_t kept = 0;
    for (const Onset& o : onsetList) kept += keepsOnsetOf(levelType, o.strength) ? 1 : 0;
    if (kept < 2) {
        why = std::to_string(kept) + " onsets strong enough for this level type";
        return false;
    }
    return true;
}

void PlayerController::handOver(const ClipPtr& clip, std::shared_ptr<const RhythmData> data) {
    std::string why;
    if (!enoughRhythmForARoad(*data, clip ? clip->lengthSeconds() : 0.0, levelType(), why)) {
        failSong(SongFailure::NoRhythm, "song: too little rhythm for a road (" + why + ")");
        return;
    }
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
    Invoke(&PlayerController::StoreInfo, 0.3f);
    if (UIManager* ui = UIManager::Instance()) ui->HideGameOptions();
}

// ---- playback

void PlayerController::PlaySong() {
    if (!validLevelType(levelType())) return;
    SoundManager* sm = SoundManager::Instance();
    if (sm) sm->PlayMusic(levelSongSlot(), false);
}

void PlayerController::PlayLevelSong(int no) { StartRoutine(streamLevelSong(no)); }

Routine PlayerController::streamLevelSong(int no) {
    HttpClient* http = httpClient();
    if (!http || no < 0 || no >= static_cast<int>(Songname.size()) ||
        !isSafeSongName(Songname[static_cast<size_t>(no)])) {
        Log::error("song preview: no song " + std::to_string(no));
        co_return;
    }
    ClipPtr clip;
    std::string error;
    bool networkError = false;
    {
        AudioRequest request(*http, songBaseUrl() + Songname[static_cast<size_t>(no)]);
        while (!request.isDone()) co_await NextFrame{};
        networkError = request.isNetworkError();
        clip = request.clip();
        error = request.error();
    }
    if (networkError || !clip) {
        Log::error("song preview: " + error);
        co_return;
    }
    SoundManager* sm = SoundManager::Instance();
    if (!sm || !sm->Easybackground) co_return;
    sm->Easybackground->clip = clip;
    sm->PlayMusic(sm->Easybackground, false);
}

// ---- the loading cover

void PlayerController::setProgressText(const std::string& text) {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->Progress) return;
    if (ui->Progress->text == text) return;
    ui->Progress->setText(text);
    Log::event({{"event", "progress"}, {"text", text}});
}

// ---- failures: the reason in words and the way out

const char* PlayerController::failureName(SongFailure failure) {
    switch (failure) {
        case SongFailure::NoInternet: return "no_internet";
        case SongFailure::UnexpectedProbePage: return "probe_without_marker";
        case SongFailure::NotFound: return "not_found";
        case SongFailure::ServerError: return "server_error";
        case SongFailure::Redirects: return "redirect_loop";
        case SongFailure::Interrupted: return "interrupted";
        case SongFailure::Unreachable: return "unreachable";
        case SongFailure::Stalled: return "stalled";
        case SongFailure::TooSlow: return "too_slow";
        case SongFailure::TooLarge: return "too_large";
        case SongFailure::RedirectElsewhere: return "redirect_elsewhere";
        case SongFailure::Secure: return "secure_connection";
        case SongFailure::DiskFull: return "disk_full";
        case SongFailure::CannotSave: return "cannot_save";
        case SongFailure::Damaged: return "undecodable";
        case SongFailure::TooLong: return "too_long";
        case SongFailure::Unreadable: return "unreadable";
        case SongFailure::NoRhythm: return "no_rhythm";
        case SongFailure::LevelDamaged: return "level_damaged";
        case SongFailure::NoSong: return "no_song";
        case SongFailure::AnalysisFailed: return "analysis_failed";
    }
    return "unknown";
}

std::string PlayerController::failureText(SongFailure failure, int httpStatus) {
    const char* key = "";
    switch (failure) {
        case SongFailure::NoInternet: key = "nointernet"; break;
        case SongFailure::UnexpectedProbePage: key = "songprobepage"; break;
        case SongFailure::NotFound: key = "songnotfound"; break;
        case SongFailure::ServerError: key = "songservererror"; break;
        case SongFailure::Redirects: key = "songredirects"; break;
        case SongFailure::Interrupted: key = "songinterrupted"; break;
        case SongFailure::Unreachable: key = "songunreachable"; break;
        case SongFailure::Stalled: key = "songstalled"; break;
        case SongFailure::TooSlow: key = "songtooslow"; break;
        // What the player can do about either is wait for the server to be mended.
        case SongFailure::TooLarge:
        case SongFailure::RedirectElsewhere: key = "songservererror"; break;
        case SongFailure::Secure: key = "songsecure"; break;
        case SongFailure::DiskFull: key = "songdiskfull"; break;
        case SongFailure::CannotSave: key = "songcannotsave"; break;
        case SongFailure::Damaged: key = "songdamaged"; break;
        case SongFailure::TooLong: key = "songtoolong"; break;
        case SongFailure::Unreadable: key = "cachedsongunreadable"; break;
        case SongFailure::NoRhythm: key = "songnorhythm"; break;
        case SongFailure::LevelDamaged: key = "leveldamaged"; break;
        case SongFailure::NoSong: key = "songslotempty"; break;
        case SongFailure::AnalysisFailed: key = "songanalysisfailed"; break;
    }
    std::string text = MultiLanguageText::Text(key);
    // The status helps whoever the player asks; it reads the same in every language.
    if (httpStatus > 0) text += " (HTTP " + std::to_string(httpStatus) + ")";
    return text;
}

void PlayerController::failSong(SongFailure failure, const std::string& detail, int httpStatus) {
    songFailed_ = true;
    download_.reset();
    downloadWork_.reset();
    Log::error(detail);
    Log::event({{"event", "song_error"}, {"reason", failureName(failure)}, {"detail", detail}});
    // The level-type panel goes as at a hand-over: it would cover the reason and the way out.
    if (UIManager* ui = UIManager::Instance()) {
        ui->HideGameOptions();
        show(ui->loadingScreen);
    }
    hideLoadingState();
    showSongMessage(failureText(failure, httpStatus));
    show(songActions);
}

void PlayerController::RetrySong() {
    if (!songFailed_) return;
    songFailed_ = false;
    Log::event({{"event", "song_retry"}});
    if (Label* label = songMessage.get()) label->gameObject().SetActive(false);
    hide(songActions);
    show(loadingTitle);
    if (UIManager* ui = UIManager::Instance()) {
        hide(ui->Internet);
        if (ui->Progress) ui->Progress->gameObject().SetActive(true);
    }
    setProgressText(percent(0));
    loadSong();
}

void PlayerController::hideLoadingState() {
    // Nothing is loading any more: the heading and the percentage would say otherwise. The
    // percentage stays as it was set; it is only the shown line that goes.
    hide(loadingTitle);
    UIManager* ui = UIManager::Instance();
    if (songMessage && ui && ui->Progress) ui->Progress->gameObject().SetActive(false);
}

void PlayerController::showSongMessage(const std::string& text) {
    Label* label = songMessage.get();
    if (!label) {
        UIManager* ui = UIManager::Instance();
        label = ui ? ui->Progress.get() : nullptr;
    }
    if (!label) return;
    label->gameObject().SetActive(true);
    label->setText(text);
    Log::event({{"event", "song_message"}, {"text", text}});
}

}  // namespace zantiro
