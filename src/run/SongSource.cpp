#include "run/SongSource.h"

#include <cmath>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/http/AudioRequest.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpDownload.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmAnalyzer.h"
#include "platform/prefs/StoreFault.h"
#include "platform/rhythm/RhythmCache.h"
#include "platform/rhythm/RhythmData.h"
#include "run/BackgroundTask.h"
#include "run/RoadPlan.h"

namespace zantiro {

namespace {

HttpClient* httpClient() { return Engine::current().services().http; }

SongFailure failureOf(const DownloadResult& r) {
    using F = SongFailure;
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

const char* songFailureName(SongFailure failure) {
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

SongSource::SongSource() : self_(std::make_shared<SongSource*>(this)) {}

SongSource::~SongSource() = default;

void SongSource::stop() {
    download_.reset();
    downloadWork_.reset();
}

void SongSource::fail(SongFailure failure, const std::string& detail, int httpStatus) {
    failed_ = true;
    stop();
    Failed(failure, detail, httpStatus);
}

Routine SongSource::load(Request request) {
    failed_ = false;
    clip_ = request.clip;
    rhythm_.reset();
    if (request.refused) {
        fail(request.refused->failure, request.refused->detail);
        co_return;
    }
    if (!request.cacheFile.empty()) {
        std::error_code ec;
        bool inMemory = false;
        // Anything under the name counts as cached (a broken link, a folder): the decode says
        // what is wrong with it, and a download could not replace it anyway.
        if (std::filesystem::exists(std::filesystem::symlink_status(request.cacheFile, ec))) {
            Log::info("audio");
            Log::event({{"event", "song_cached"}, {"file", request.cacheFile.filename().string()}});
        } else {
            co_await download(request);
            if (unsaved_) {
                inMemory = true;
                co_await decodeUnsaved(request.url);
                if (failed_ || !clip_) co_return;
            } else if (!downloaded_) {
                co_return;  // no client, a failure, or taken over by a newer download
            }
        }
        if (!inMemory) co_await decode(request.cacheFile, request.leadSeconds);
        if (failed_ || !clip_) co_return;
    }
    co_await rhythmOf(request);
    if (failed_ || !rhythm_) co_return;
    if (std::string why = tooLittleRhythm(*rhythm_, clip_ ? clip_->lengthSeconds() : 0.0, request.levelType); !why.empty()) {
        fail(SongFailure::NoRhythm, "song: too little rhythm for a road (" + why + ")");
        co_return;
    }
    const Song song{clip_, rhythm_};
    Ready(song);
}

// ---- built-in songs: probe, download

Routine SongSource::download(const Request& request) {
    downloaded_ = false;
    unsaved_.reset();
    HttpClient* http = httpClient();
    if (!http) {
        Log::error("song: no HTTP client");
        co_return;
    }
    const std::string probeUrl = request.probeUrl;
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
        fail(SongFailure::NoInternet, probeUrl);
        co_return;
    }
    if (html.find(request.probeMarker) == std::string::npos) {
        fail(SongFailure::UnexpectedProbePage, "song: the probe page " + probeUrl + " lacks the marker");
        co_return;
    }
    Log::info("No audio");
    Log::event({{"event", "download_start"}, {"url", request.url}});
    std::weak_ptr<SongSource*> self = self_;
    DownloadCallbacks callbacks;
    // The download finishes into the cache even when this source is gone; only the handlers stop.
    callbacks.progress = [self](float fraction) {
        if (auto s = self.lock()) (*s)->DownloadProgress(fraction);
    };
    callbacks.completed = [](const DownloadResult& r) {
        Log::event({{"event", "download_end"}, {"ok", r.ok()}, {"status", r.status},
                    {"bytes", r.bytes}, {"error", r.error}});
    };
    downloadWork_ = std::make_unique<BackgroundWork::Scope>();
    download_ = http->download(request.url, request.cacheFile, std::move(callbacks));
    std::shared_ptr<HttpDownload> handle = download_;
    // A failure elsewhere lets go of the download: its end no longer matters here.
    co_await WaitUntil{[this, &handle] { return download_ != handle || handle->isDone(); }};
    if (download_ != handle) co_return;
    downloadWork_.reset();
    download_.reset();
    const DownloadResult& r = handle->result();
    // A newer download of the same file took over; its own completion follows.
    if (r.cancelled) co_return;
    if (r.failure == DownloadFailure::DiskFull || r.failure == DownloadFailure::CannotWrite) {
        // The song can still be played from memory; the next run downloads it again.
        Log::warning("song download: " + r.error);
        unsaved_.emplace(failureOf(r), "song download: " + r.error);
        co_return;
    }
    if (!r.error.empty()) {
        // The status is worth showing only when the server's answer is the reason.
        fail(failureOf(r), "song download: " + r.error, r.failure == DownloadFailure::HttpStatus ? r.status : 0);
        co_return;
    }
    Log::info("Successfully Completed");
    downloaded_ = true;
}

std::string SongSource::fetchProbePage(HttpClient& http, const std::string& resource, const std::atomic<bool>* abandon) {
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

// ---- decoding

Routine SongSource::decode(std::filesystem::path path, double leadSeconds) {
    clip_.reset();
    HttpClient* http = httpClient();
    if (!http) {
        Log::error("song: no HTTP client");
        co_return;
    }
    std::string error;
    bool unreadable = false, tooLong = false;
    {
        BackgroundWork::Scope busy;
        auto request = std::make_shared<AudioRequest>(*http, "file:///" + path.string(), leadSeconds);
        songRequest_ = request;
        songRequestPath_ = path;
        co_await WaitUntil{[&request] { return request->isDone(); }};
        if (!request->isNetworkError() && !request->isHttpError()) clip_ = request->clip();
        error = request->error();
        unreadable = request->isFileUnreadable() || request->isNetworkError();
        tooLong = request->isTooLong();
    }
    if (clip_) co_return;
    if (unreadable) {
        // Nothing was read, so nothing says the file is bad: it stays.
        fail(SongFailure::Unreadable, "song: " + error);
        co_return;
    }
    // Read and not decodable: it would fail every later run too, so it goes and the next
    // attempt downloads it again.
    std::error_code ec;
    const bool removed = std::filesystem::remove(path, ec);
    fail(tooLong ? SongFailure::TooLong : SongFailure::Damaged, "song: " + error + (removed ? "; removed the file" : ""));
}

Routine SongSource::decodeUnsaved(std::string url) {
    HttpClient* http = httpClient();
    if (!http) co_return;
    std::string error;
    {
        BackgroundWork::Scope busy;
        auto request = std::make_shared<AudioRequest>(*http, url, 0.0);
        co_await WaitUntil{[&request] { return request->isDone(); }};
        clip_ = request->clip();
        error = request->error();
    }
    const auto [failure, detail] = *unsaved_;
    unsaved_.reset();
    if (!clip_) {
        // Not even memory holds it: the player reads why it was not kept, the cause to fix.
        fail(failure, detail + "; from memory: " + error);
        co_return;
    }
    Log::event({{"event", "song_unsaved"}, {"reason", songFailureName(failure)}});
    CacheWrites::failed("songnotkept");  // told once on the store toast
}

void SongSource::watch() {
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

// ---- rhythm data

Routine SongSource::rhythmOf(const Request& request) {
    if (request.rhythm || !request.cacheFile.empty()) {
        if (!request.rhythm) {
            fail(SongFailure::LevelDamaged, "song: no rhythm data for the level");
            co_return;
        }
        RhythmInPlace();
        co_await WaitForSeconds{0.001f};
        rhythm_ = request.rhythm;
        co_return;
    }
    const ClipPtr clip = clip_;
    // The player's own song analysed before (same bytes, same analyser) comes from the cache.
    std::optional<RhythmCache> cache;
    if (!request.rhythmCache.empty() && clip && !clip->sourceDigest.empty()) cache.emplace(request.rhythmCache);
    std::shared_ptr<const RhythmData> data;
    if (cache) {
        bool damaged = false;
        data = cache->load(clip->sourceDigest, clip->lengthSeconds(), &damaged);
        Log::event({{"event", "rhythm_cache"}, {"hit", data != nullptr}, {"damaged", damaged}});
        if (data) RhythmInPlace();
        // An entry kept before prints were kept beside it gets one: the next import is quick.
        std::vector<uint32_t> kept;
        std::string error;
        if (data && !clip->fingerprint.empty() && !cache->fingerprint(clip->sourceDigest, kept) &&
            !cache->storeFingerprint(clip->sourceDigest, clip->fingerprint, error))
            Log::warning("rhythm cache: " + error);
    }
    if (!data) {
        // Only a song the cache does not know needs the analyser.
        RhythmAnalyzer* a = request.analyzer.get();
        if (!a) {
            fail(SongFailure::AnalysisFailed, "song: no rhythm analyser");
            co_return;
        }
        BackgroundWork::Scope busy;
        a->startAnalysis(clip, 5);
        for (;;) {
            const float fraction = a->progress();  // read first: below 1 unless already done
            if (a->done()) break;
            AnalysisProgress(fraction);
            co_await EndOfFrame{};
        }
        data = a->result();
        if (!data) {
            fail(SongFailure::AnalysisFailed, "song: the analysis gave no rhythm data");
            co_return;
        }
        // The run plays the data as it is kept (rounded as the cache and the boards keep it):
        // the same song lays the same road now, from the cache later and in a replay.
        std::string error;
        if (auto kept = RhythmData::fromJson(data->toJson(), "the analysis", error))
            data = std::make_shared<const RhythmData>(std::move(*kept));
        else
            Log::warning("rhythm data: " + error);
        if (cache && (!cache->store(clip->sourceDigest, *data, error) ||
                      !cache->storeFingerprint(clip->sourceDigest, clip->fingerprint, error))) {
            Log::warning("rhythm cache: " + error);
            CacheWrites::failed();  // the run plays what is in memory
        }
    }
    rhythm_ = std::move(data);
}

std::string SongSource::tooLittleRhythm(const RhythmData& data, double songSeconds, int levelType) {
    // The road is driven at the tempo of the song's last beat and laid from the gaps between the
    // onsets the level type keeps; without either the vehicle never reaches a finish.
    std::vector<Beat> beatList;
    if (const BeatTrack* b = data.beatTrack()) b->getFeatures(beatList, 0, static_cast<float>(songSeconds));
    if (beatList.empty() || !(beatList.back().bpm > 0) || !std::isfinite(beatList.back().bpm)) return "no beats with a tempo";
    std::vector<Onset> onsetList;
    if (const OnsetTrack* o = data.onsetTrack()) o->getFeatures(onsetList, 0, static_cast<float>(songSeconds));
    size_t kept = 0;
    for (const Onset& o : onsetList) kept += RoadPlan::keepsOnset(levelType, o.strength) ? 1 : 0;
    if (kept < 2) return std::to_string(kept) + " onsets strong enough for this level type";
    return {};
}

}  // namespace zantiro
