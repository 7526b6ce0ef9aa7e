// A run's song, from one call: a built-in level's file from the song cache (or downloaded into it
// after the connectivity probe), decoded, with the level's shipped rhythm data; or the player's
// imported clip with its rhythm from the analysis cache or the analyser. load() runs as a routine
// of its owner and ends in Ready or Failed (or silently when its download was taken over by
// another); the owner hands the song over when Ready is raised, not after a delay.
//
// A cached MP3 is Ready once its first leadSeconds are decoded: built-in levels ship their
// rhythm data, so nothing needs the whole clip to start. The rest decodes into the same clip on
// the request's thread; watch(), each frame, drops a cached file that turns out cut short.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "run/BackgroundWork.h"

namespace zantiro {

class AudioRequest;
class HttpClient;
class HttpDownload;
class RhythmAnalyzer;
class RhythmData;

// Why a run's song cannot be played. The run never starts; the player is told which.
enum class SongFailure {
    NoInternet,           // the probe got no reply
    UnexpectedProbePage,  // the probe page lacks the marker (a sign-in page, a filter)
    NotFound,             // the server has no such song (HTTP 404 / 410)
    ServerError,          // any other HTTP status
    Redirects,            // a redirect loop
    Interrupted,          // cut short, reset
    Unreachable,          // the song server refused the connection or cannot be found
    Stalled,              // no data for the low-speed time
    TooSlow,              // a trickle, or past the whole download's deadline
    TooLarge,             // the reply is larger than a song may be
    RedirectElsewhere,    // the server sent the download to another host
    Secure,               // the secure connection failed
    DiskFull,             // no space left for the song
    CannotSave,           // the data folder cannot be written
    Damaged,              // the file was read and does not decode: it is removed
    TooLong,              // it decodes but is longer than a song may be: it is removed
    Unreadable,           // the cache entry cannot be read (not a regular file): it is kept
    NoRhythm,             // too few beats or onsets to lay a road
    LevelDamaged,         // the level's own data (song name, rhythm data) is unusable
    NoSong,               // the player's song is not there to play (its sound slot is empty)
    AnalysisFailed,       // the analysis of the player's song gave nothing (or cannot run)
};
// The song_error event's "reason".
const char* songFailureName(SongFailure failure);

class SongSource {
public:
    struct Request {
        // A built-in level: its file in the song cache, else downloaded from `url` into it once
        // the probe's reply holds `probeMarker` in its first kProbeChars characters.
        std::filesystem::path cacheFile;
        std::string url, probeUrl, probeMarker;
        double leadSeconds = 0;  // a cached MP3 is Ready once this much is decoded
        std::shared_ptr<const RhythmData> rhythm;  // the level's shipped rhythm data
        // The player's own song (no cacheFile): decoded by the import; its rhythm comes from the
        // analysis cache (a folder; empty: none) or from the analyser.
        ClipPtr clip;
        Ref<RhythmAnalyzer> analyzer;
        std::filesystem::path rhythmCache;
        int levelType = 0;  // its rules decide whether the rhythm lays a road
        // The level's own data gives no song (its file name or shipped rhythm is unusable, the
        // player's song is not in its slot): load() fails at once with this, fetching nothing.
        struct Refusal {
            SongFailure failure;
            std::string detail;
        };
        std::optional<Refusal> refused;

        // Nothing to load: neither a level's file nor the player's clip, and no refusal.
        bool empty() const { return cacheFile.empty() && !clip && !refused; }
    };
    struct Song {
        ClipPtr clip;
        std::shared_ptr<const RhythmData> rhythm;
    };

    static constexpr size_t kProbeChars = 80;

    SongSource();
    ~SongSource();
    SongSource(const SongSource&) = delete;
    SongSource& operator=(const SongSource&) = delete;

    // Raised on the main thread while load() runs.
    Event<float> DownloadProgress;  // share of the download, 0..1
    Event<float> AnalysisProgress;  // share of the analysis, 0..1
    Event<> RhythmInPlace;          // shipped or cached rhythm: nothing left to analyse
    Event<const Song&> Ready;
    // The reason, a detail for the log (for NoInternet: the probe's address) and the HTTP
    // status when the server's answer is the reason (else 0).
    Event<SongFailure, const std::string&, int> Failed;

    Routine load(Request request);
    // Lets go of a download under way (it still completes into the cache) and of the busy count.
    void stop();
    // Each frame: a streamed song found cut short past its lead leaves the cache (it plays on,
    // silent past the cut; the next run downloads it again).
    void watch();

    // The probe: the first kProbeChars characters of the reply (NUL-padded), or "" when the
    // request fails or the status is outside 200-298. Blocks; any thread.
    static std::string fetchProbePage(HttpClient& http, const std::string& resource,
                                      const std::atomic<bool>* abandon = nullptr);
    // Why `data` lays no road for a song of `songSeconds` in `levelType` ("" when it does).
    static std::string tooLittleRhythm(const RhythmData& data, double songSeconds, int levelType);

private:
    Routine download(const Request& request);
    Routine decode(std::filesystem::path path, double leadSeconds);
    // A song the data folder cannot take, fetched again into memory and decoded there.
    Routine decodeUnsaved(std::string url);
    Routine rhythmOf(const Request& request);
    void fail(SongFailure failure, const std::string& detail, int httpStatus = 0);

    // What the nested steps leave for the next one.
    bool failed_ = false;
    ClipPtr clip_;
    std::shared_ptr<const RhythmData> rhythm_;
    std::shared_ptr<HttpDownload> download_;
    bool downloaded_ = false;
    // The download could not be written (a full disk, a folder that cannot be written): why.
    std::optional<std::pair<SongFailure, std::string>> unsaved_;
    std::unique_ptr<BackgroundWork::Scope> downloadWork_;
    // The cached song's decode: it goes on streaming into the clip after Ready.
    std::shared_ptr<AudioRequest> songRequest_;
    std::filesystem::path songRequestPath_;
    // Download callbacks check it: the transfer outlives a source that is gone.
    std::shared_ptr<SongSource*> self_;
};

}  // namespace zantiro
