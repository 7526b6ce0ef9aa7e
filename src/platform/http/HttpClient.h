// HTTP client: blocking GETs (the connectivity probe, streamed audio) and asynchronous downloads
// to files (the song cache). Downloads run in the background; their progress and completion
// callbacks are queued and run on the main thread inside pump(), which the frame loop calls
// through pollInput() once the client is registered as an engine system.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/http/HttpDownload.h"

namespace zantiro {

// The most a reply of each kind may bring: the probe is read for its first characters, a song
// is a few megabytes. Nothing a server sends can grow memory or the disk past these.
constexpr long long kProbeMaxBytes = 4 * 1024;
constexpr long long kSongMaxBytes = 64LL * 1024 * 1024;
constexpr long long kDefaultGetMaxBytes = 1024 * 1024;

// Limits that keep an unreachable, stalled or trickling server from hanging the game.
struct HttpTimeouts {
    double connectSeconds = 5;
    double totalSeconds = 10;  // blocking GETs that set no limit of their own
    // The whole of a download or a streamed song, however steadily it arrives (0: none).
    double transferSeconds = 600;
    // A transfer that gets no byte for lowSpeedSeconds, or runs slower than this many bytes per
    // second for that long (a trickle), is abandoned (lowSpeedBytesPerSecond 0 turns both off).
    long lowSpeedBytesPerSecond = 1024;
    double lowSpeedSeconds = 10;
};

struct HttpResponse {
    int status = 0;      // 0 when no reply arrived
    std::string body;    // what arrived, possibly partial when error is set
    std::string error;   // transport failure (connect, time-out, reset, body cut short); "" otherwise
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct HttpGetOptions {
    // Called on the calling thread while the body arrives (total is -1 while unknown);
    // returning false abandons the request.
    std::function<bool(long long received, long long total)> progress;
    // Overrides HttpTimeouts::totalSeconds when >= 0; 0 means HttpTimeouts::transferSeconds (a
    // long stream).
    double totalSeconds = -1;
    // The body's cap. A reply that declares a longer body is refused before it starts, one that
    // grows past the cap is stopped ("reply larger than N bytes"), unless keepFirstBytes: then the
    // first maxBytes are kept and the request ends as if the body ended there (a page read only
    // for its start).
    long long maxBytes = kDefaultGetMaxBytes;
    bool keepFirstBytes = false;
};

class HttpClient : public EngineSystem {
public:
    // Applies to requests started afterwards.
    virtual void setTimeouts(const HttpTimeouts& timeouts) = 0;
    virtual HttpTimeouts timeouts() const = 0;

    // Blocking GET of an http(s) URL; safe to call from any thread. Follows redirects that stay
    // on the same scheme, host and port (up to 5); one elsewhere fails the request.
    virtual HttpResponse get(const std::string& url, const HttpGetOptions& options = {}) = 0;
    // Blocking POST of `body` with extra header lines ("Name: value"); safe from any thread.
    // Never follows redirects (a resent body must reach the address it was meant for).
    virtual HttpResponse post(const std::string& url, const std::string& body, const std::vector<std::string>& headers) = 0;

    // Starts downloading `url` to `file` in the background. The body goes to "<file>.part" in
    // the same folder, which replaces `file` only after a complete 2xx reply; any failure leaves
    // neither file behind (an existing `file` is left untouched). A new download to the same file
    // replaces one still in flight, which then completes as cancelled. The client keeps the
    // download alive until its completion has been delivered; dropping the handle does not stop it.
    // The body may be at most `maxBytes` (a longer declared length fails at once, TooLarge), and
    // redirects are followed as by get().
    virtual std::shared_ptr<HttpDownload> download(const std::string& url, const std::filesystem::path& file,
                                                   DownloadCallbacks callbacks = {},
                                                   long long maxBytes = kSongMaxBytes) = 0;

    // Main thread: updates the handles and runs the queued callbacks.
    virtual void pump() = 0;

    void pollInput() override { pump(); }
};

}  // namespace zantiro
