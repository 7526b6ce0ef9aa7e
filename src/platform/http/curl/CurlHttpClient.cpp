// libcurl backend of HttpClient. One worker thread owns the multi handle and every download's
// easy handle and file; the main thread only queues new downloads, raises cancel flags and, in
// pump(), applies the events the worker queued.
#include "platform/http/curl/CurlHttpClient.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace zantiro {

namespace {

// Blocking requests run curl on the calling thread, while a download passes through the incoming
// queue to the worker loop, which begins it, drives it, ends it in finish() and sends events back
// for pump() to apply. Both routes share the same curl options, a ReplyGuard for size and
// redirects, and a StallWatch for silence, and both translate curl's result code only after asking
// those two why the transfer ended. One mutex covers the queues and the quit flag, and
// per-download atomics carry cancellation and progress between the threads. curl's global setup
// has to precede the first handle, so the client's constructor runs it, once per process. On
// shutdown the worker is joined before its multi handle is freed.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Rounds up so that a tiny positive limit cannot turn into 0, which curl reads as "no limit of
// mine": 0.0002 s gives 1 ms, 2.5 s gives 2500 ms. Zero and negative input give 0.
long milliseconds(double seconds) { return seconds > 0 ? static_cast<long>(std::ceil(seconds * 1000)) : 0; }

std::string lowerText(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What one transfer may bring and where its redirects may lead: the body under its cap, and
// every hop on the first URL's scheme, host and port (a redirect elsewhere could hand the game
// anything, from anyone). curl follows a redirect only after its headers are in, so refusing the
// Location header stops the hop before it is made.
struct ReplyGuard {
    CURL* easy = nullptr;
    // Stays empty when the first URL cannot be parsed; onHeader() then refuses every redirect.
    std::string origin;  // "scheme://host:port" of the first URL
    long long maxBytes = 0;
    bool keepFirst = false;
    // Replaced at each status line, so after a redirect or an interim reply it belongs to the
    // newest header block.
    int status = 0;  // of the reply whose headers are arriving
    bool tooLarge = false;
    // Set when the cap cut the body on purpose; perform() uses it to tell that wanted stop from a
    // real write error.
    bool keptFirst = false;
    std::string refusedLocation;  // non-empty: a redirect elsewhere was refused

    // Resolves `url` against `base` by setting both on one curl URL handle, so a relative Location
    // such as "/a/b" takes the scheme, host and port of the page that sent it. An empty base means
    // `url` must be absolute. Returns "" when parsing fails.
    static std::string originOf(const std::string& base, const std::string& url) {
        CURLU* u = curl_url();
        if (!u) return {};
        std::string out;
        if ((base.empty() || curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK) &&
            curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
            // Null from the start because the chain of calls below can stop half-way; curl_free
            // accepts null for the parts not reached.
            char *scheme = nullptr, *host = nullptr, *port = nullptr;
            if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
                curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
                out = lowerText(scheme) + "://" + lowerText(host) + ":" + port;
            curl_free(scheme);
            curl_free(host);
            curl_free(port);
        }
        curl_url_cleanup(u);
        return out;
    }

    // Must run before the transfer starts. curl keeps a pointer to this guard, so the guard may
    // not move or die while the handle is in use; the cap and origin apply to this one request.
    void start(CURL* h, const std::string& url, long long cap, bool keep) {
        easy = h;
        origin = originOf({}, url);
        maxBytes = cap;
        keepFirst = keep;
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ReplyGuard::onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        // A declared length over the cap is refused before the body starts.
        if (cap > 0 && !keep) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    }

    // curl calls this once per header line. Returning a count other than the one given makes curl
    // end the transfer with a write error, which failed() later explains through refusedLocation.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* g = static_cast<ReplyGuard*>(user);
        const size_t n = size * count;
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // A prefix test: "HTTP/2 302" has its number after the first space, giving 302. A status
        // line without a space gives 0, so no Location after it is examined.
        if (line.rfind("HTTP/", 0) == 0) {
            const size_t space = line.find(' ');
            g->status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        } else if (g->status >= 300 && g->status < 400 && lowerText(line.substr(0, 9)) == "location:") {
            std::string location = line.substr(9);
            // With nothing but blanks after the colon the search returns npos, and the erase then
            // empties the string.
            location.erase(0, location.find_first_not_of(" \t"));
            char* current = nullptr;
            // The effective URL is that of the hop now answering, which is the right base for a
            // relative Location; the result is still compared with the origin of the first URL.
            curl_easy_getinfo(g->easy, CURLINFO_EFFECTIVE_URL, &current);
            // The emptiness test is needed because two URLs that both fail to parse would
            // otherwise compare equal.
            if (originOf(current ? current : "", location) != g->origin || g->origin.empty()) {
                // failed() recognises a refusal by this text being non-empty, so an empty Location
                // needs a placeholder.
                g->refusedLocation = location.empty() ? "(empty)" : location;
                return 0;  // ends the transfer
            }
        }
        return n;
    }

    // How many of `n` arriving bytes the body may take; fewer than n ends the transfer.
    size_t admit(long long had, size_t n) {
        // With a cap of 4096 and 4000 bytes held, 96 more pass whole. If 200 arrive, keepFirst
        // admits 96 of them and the other mode admits none. A body of exactly the cap passes in
        // both modes.
        if (maxBytes <= 0 || had + static_cast<long long>(n) <= maxBytes) return n;
        if (keepFirst) keptFirst = true;
        else tooLarge = true;
        return keepFirst ? static_cast<size_t>(std::max(0LL, maxBytes - had)) : 0;
    }

    // The failure this guard saw, if any: text for the error, and its kind.
    bool failed(CURLcode code, std::string& error, DownloadFailure& kind) const {
        // Checked before curl's code is interpreted, because curl reports a stop made by a
        // callback only as a general write error. The outputs are untouched when this returns
        // false.
        if (!refusedLocation.empty()) {
            error = "redirected to another host or scheme (" + refusedLocation + ")";
            kind = DownloadFailure::RedirectElsewhere;
            return true;
        }
        // Two ways to the same failure: admit() saw the body outgrow the cap, or curl itself
        // stopped on the size limit set in start().
        if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            error = "reply larger than " + std::to_string(maxBytes) + " bytes";
            kind = DownloadFailure::TooLarge;
            return true;
        }
        return false;
    }
};

// Shared by GET, POST and downloads; callers set the total time-out afterwards, and post() turns
// redirects off again. curl writes into errorBuffer during the transfer, so the buffer has to
// outlive the handle's use.
void setCommonOptions(CURL* h, const std::string& url, const HttpTimeouts& t, char* errorBuffer) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // signals are process-wide; we run on threads
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "zantiro");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(t.connectSeconds));
    if (t.lowSpeedBytesPerSecond > 0 && t.lowSpeedSeconds > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, t.lowSpeedBytesPerSecond);
        // curl takes whole seconds and 0 would switch the check off, so 0.4 s becomes 1 rather
        // than 0.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(t.lowSpeedSeconds)));
    }
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // curl calls the progress callback only with this at 0; stall detection and cancelling of
    // downloads both depend on that callback.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
}

std::string errorText(CURLcode code, const char* errorBuffer) {
    // The buffer holds the detailed message when curl wrote one; it starts zeroed, so an empty
    // buffer falls back to the generic text for the code.
    return errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
}

DownloadFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_TOO_MANY_REDIRECTS: return DownloadFailure::TooManyRedirects;
        case CURLE_PARTIAL_FILE: return DownloadFailure::CutShort;
        // Covers the connect, low-speed and total time limits alike; finish() changes it to
        // TooSlow when some body bytes had arrived.
        case CURLE_OPERATION_TIMEDOUT: return DownloadFailure::Stalled;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
            return DownloadFailure::Tls;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return DownloadFailure::Unreachable;
        default: return DownloadFailure::Network;
    }
}

DownloadFailure writeFailureOf(int error) {
    // An exhausted quota counts as a full disk, since freeing space is the remedy for both.
    return error == ENOSPC || error == EDQUOT ? DownloadFailure::DiskFull : DownloadFailure::CannotWrite;
}


// curl's low-speed check averages over its last few seconds, so a burst followed by silence
// still counts as fast for several seconds more; this counts the seconds since the last byte.
class StallWatch {
public:
    // A rate limit of 0 also turns this check off, as HttpTimeouts promises, by making the limit
    // 0.
    explicit StallWatch(const HttpTimeouts& t) : limitSeconds_(t.lowSpeedBytesPerSecond > 0 ? t.lowSpeedSeconds : 0) {}
    // Called from curl's progress callback; true once nothing arrived for the limit.
    bool check(curl_off_t received) {
        const auto now = std::chrono::steady_clock::now();
        // Any change in the count restarts the clock, including a drop when a new reply begins.
        // The initial -1 differs from every real count, so the first call restarts it too and time
        // spent waiting in the queue is not charged.
        if (received != lastReceived_) {
            lastReceived_ = received;
            since_ = now;
            return false;
        }
        // With a 10 s limit, a count last changed at second 3 trips at the first call after second
        // 13. curl calls back about once a second when idle, so the stop may come slightly late.
        stalled_ = limitSeconds_ > 0 && now - since_ > std::chrono::duration<double>(limitSeconds_);
        return stalled_;
    }
    bool stalled() const { return stalled_; }
    std::string error() const {
        char text[64];
        std::snprintf(text, sizeof text, "no data received for %g s", limitSeconds_);
        return text;
    }

private:
    double limitSeconds_;
    curl_off_t lastReceived_ = -1;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    bool stalled_ = false;
};

// Lives on the stack of get() or post() for one request. `options` and `body` are borrowed, so
// both must last until perform() returns.
struct GetContext {
    const HttpGetOptions* options;
    StallWatch stall;
    std::string* body;
    ReplyGuard guard;
};

size_t appendToBody(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<GetContext*>(user);
    const size_t n = ctx->guard.admit(static_cast<long long>(ctx->body->size()), size * count);
    ctx->body->append(data, n);
    // Anything but the full count makes curl stop with a write error, so after a partial append
    // the return is 0; the bytes kept are already in the body.
    return n == size * count ? n : 0;
}

int getProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* ctx = static_cast<GetContext*>(user);
    // Non-zero aborts the transfer. The stall check comes first so that it runs even when the
    // caller gave no progress callback.
    if (ctx->stall.check(dlNow)) return 1;
    if (!ctx->options->progress) return 0;
    return ctx->options->progress(dlNow, dlTotal > 0 ? dlTotal : -1) ? 0 : 1;
}

// The body goes to ctx's buffer under its guard; the status and the first failure that explains the reply go to response.
void perform(CURL* h, GetContext& ctx, const char* errorBuffer, HttpResponse& response) {
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendToBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &getProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &ctx);
    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    std::string guardError;
    DownloadFailure kind{};
    // The order decides the explanation: the guard's reasons first, then the intended cut, then a
    // stall, and curl's own text last. The guard and the stall stop curl from callbacks, so curl's
    // code alone would name only an abort or a write error.
    if (ctx.guard.failed(code, guardError, kind)) response.error = guardError;
    else if (code == CURLE_WRITE_ERROR && ctx.guard.keptFirst) response.error.clear();  // the start was all we wanted
    else if (code != CURLE_OK) response.error = ctx.stall.stalled() ? ctx.stall.error() : errorText(code, errorBuffer);
}

}  // namespace

// ---- one download

class CurlDownload final : public HttpDownload {
public:
    CurlDownload(std::string url, std::filesystem::path file, DownloadCallbacks callbacks, HttpTimeouts timeouts,
                 long long maxBytes, std::weak_ptr<CurlHttpClient::Core> core)
        : timeouts(timeouts),
          maxBytes(maxBytes),
          stall(timeouts),
          url_(std::move(url)),
          path_(std::move(file)),
          callbacks_(std::move(callbacks)),
          core_(std::move(core)) {
        // begin() detects two downloads of one file by comparing this path, so "songs/a" and
        // "./songs/a" must come out the same. The normalising is textual; links are not resolved.
        partPath = std::filesystem::absolute(path_).lexically_normal();
        partPath += ".part";
    }

    const std::string& url() const override { return url_; }
    const std::filesystem::path& path() const override { return path_; }
    float progress() const override { return progress_; }
    bool isDone() const override { return done_; }
    const DownloadResult& result() const override { return result_; }
    void cancel() override;

    // Main thread (pump).
    void deliverProgress() {
        // Cleared before the value is read. The worker stores the value before it sets the flag,
        // so an update landing after this line queues another event instead of being lost.
        progressQueued.store(false);
        const float p = workerProgress.load();
        // Drops events that were still queued when the download was cancelled or completed, and
        // values already shown.
        if (done_ || p == progress_) return;
        progress_ = p;
        if (callbacks_.progress) callbacks_.progress(p);
    }
    void deliverCompletion(DownloadResult r) {
        if (done_) return;
        // Set before the callback runs, so a cancel() from inside it does nothing and the result
        // stands.
        done_ = true;
        result_ = std::move(r);
        if (result_.ok()) progress_ = 1;
        // Moved out and the members emptied first, so what both callbacks captured is released
        // after completion even if the caller keeps the handle for long.
        auto completed = std::move(callbacks_.completed);
        callbacks_ = {};
        if (completed) completed(result_);
    }

    // Shared between the threads.
    std::atomic<bool> cancelRequested{false};
    std::atomic<float> workerProgress{0};
    std::atomic<bool> progressQueued{false};

    // Worker thread only.
    const HttpTimeouts timeouts;
    const long long maxBytes;
    StallWatch stall;
    ReplyGuard guard;
    std::filesystem::path partPath;
    CURL* easy = nullptr;
    std::FILE* file = nullptr;
    // Bytes accepted by fwrite, which may still sit in its buffer; finish() flushes before
    // trusting them.
    long long bytes = 0;
    int writeErrno = 0;  // errno of the first failed write to the file
    float pendingProgress = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

private:
    // url_ and path_ are set in the constructor and not changed later, so both threads read them
    // without a lock.
    std::string url_;
    std::filesystem::path path_;
    DownloadCallbacks callbacks_;
    // Weak, because queued events own downloads and a strong link back would form a cycle; it also
    // lets a handle outlive the client.
    std::weak_ptr<CurlHttpClient::Core> core_;
    // Main thread only.
    float progress_ = 0;
    bool done_ = false;
    DownloadResult result_;
};

// ---- the worker

struct CurlHttpClient::Core {
    struct Event {
        std::shared_ptr<CurlDownload> download;
        bool completion = false;
        DownloadResult result;
    };

    std::mutex mutex;
    CURLM* multi = nullptr;  // guarded by mutex only for wake(); otherwise the worker's
    bool quit = false;
    std::vector<std::shared_ptr<CurlDownload>> incoming;
    std::deque<Event> events;
    std::thread worker;

    // Worker thread only.
    std::vector<std::shared_ptr<CurlDownload>> active;

    void wake() {
        std::lock_guard lock(mutex);
        // Null once the client has been destroyed. A wake-up sent while the worker is not polling
        // is remembered and ends its next poll at once.
        if (multi) curl_multi_wakeup(multi);
    }

    void post(Event e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }

    // At most one progress event per download waits in the queue. If 0.4 and then 0.6 are stored
    // before pump() runs, only the first queues an event, and that event reads 0.6.
    void postProgress(const std::shared_ptr<CurlDownload>& d, float p) {
        d->workerProgress.store(p);
        if (!d->progressQueued.exchange(true)) post({d, false, {}});
    }

    // For downloads that never became active: it queues the completion without touching `active`,
    // a file or a handle.
    void fail(const std::shared_ptr<CurlDownload>& d, DownloadFailure failure, std::string error) {
        DownloadResult r;
        r.failure = failure;
        r.path = d->path();
        r.error = std::move(error);
        post({d, true, std::move(r)});
    }

    static size_t writeToFile(char* data, size_t size, size_t count, void* user) {
        auto* d = static_cast<CurlDownload*>(user);
        // A chunk that would cross the cap is rejected whole, because the partial file is
        // discarded anyway.
        if (d->guard.admit(d->bytes, size * count) < size * count) return 0;  // past the cap: the disk is not filled
        const size_t n = std::fwrite(data, 1, size * count, d->file);
        if (n < size * count && d->writeErrno == 0) d->writeErrno = errno ? errno : EIO;
        d->bytes += static_cast<long long>(n);
        return n;
    }

    static int transferProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
        auto* d = static_cast<CurlDownload*>(user);
        // A cancel is noticed here during the transfer; finish() later tells it from a stall by
        // the flag.
        if (d->cancelRequested.load() || d->stall.check(dlNow)) return 1;
        if (dlTotal > 0) {
            // Below 1 until the transfer has been checked and moved into place.
            const float p = std::min(0.999f, static_cast<float>(static_cast<double>(dlNow) / dlTotal));
            d->pendingProgress = p;  // queued by run() once curl returns
        }
        return 0;
    }

    void begin(const std::shared_ptr<CurlDownload>& d) {
        // A second download of the same file would interleave its bytes into the same .part.
        for (size_t i = 0; i < active.size();) {
            if (active[i]->partPath == d->partPath)
                finish(active[i], CURLE_OK, "replaced by a newer download of the same file");
            else
                ++i;
        }
        // Comes after the loop above, since finish() deletes the old partial file, which has this
        // same name.
        d->file = std::fopen(d->partPath.c_str(), "wb");
        if (!d->file) {
            // Saved at once, as later calls may overwrite errno.
            const int error = errno;
            fail(d, writeFailureOf(error), "cannot write " + d->partPath.string() + ": " + std::strerror(error));
            return;
        }
        d->easy = curl_easy_init();
        if (!d->easy) {
            std::fclose(d->file);
            d->file = nullptr;
            std::error_code ec;
            std::filesystem::remove(d->partPath, ec);
            fail(d, DownloadFailure::Network, "cannot start a transfer");
            return;
        }
        setCommonOptions(d->easy, d->url(), d->timeouts, d->errorBuffer);
        d->guard.start(d->easy, d->url(), d->maxBytes, false);
        curl_easy_setopt(d->easy, CURLOPT_TIMEOUT_MS, milliseconds(d->timeouts.transferSeconds));
        curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, &Core::writeToFile);
        curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, d.get());
        curl_easy_setopt(d->easy, CURLOPT_XFERINFOFUNCTION, &Core::transferProgress);
        curl_easy_setopt(d->easy, CURLOPT_XFERINFODATA, d.get());
        curl_easy_setopt(d->easy, CURLOPT_PRIVATE, d.get());
        curl_multi_add_handle(multi, d->easy);
        // Added only when the file is open and the handle exists, so finish() and the shutdown
        // loop use both without checking.
        active.push_back(d);
    }

    // Ends an active transfer: checks it, moves the file into place or removes it, queues the
    // completion. A non-empty `cancelReason` marks it cancelled whatever curl reported.
    void finish(std::shared_ptr<CurlDownload> d, CURLcode code, const std::string& cancelReason = {}) {
        active.erase(std::find(active.begin(), active.end(), d));
        long status = 0;
        curl_off_t length = -1;
        // Status and length must be read before the handle is cleaned up. The length stays -1 when
        // the server announced none, which skips the cut-short check.
        curl_easy_getinfo(d->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(d->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        curl_multi_remove_handle(multi, d->easy);
        curl_easy_cleanup(d->easy);
        d->easy = nullptr;

        DownloadResult r;
        r.status = static_cast<int>(status);
        r.path = d->path();
        r.bytes = d->bytes;
        // Cancellation wins even over a transfer that completed, so the file is then removed
        // instead of moved.
        if (!cancelReason.empty() || d->cancelRequested.load()) {
            r.cancelled = true;
            r.failure = DownloadFailure::Cancelled;
            r.error = cancelReason.empty() ? "cancelled" : cancelReason;
        } else if (d->guard.failed(code, r.error, r.failure)) {
        } else if (code == CURLE_WRITE_ERROR && d->writeErrno != 0) {
            r.failure = writeFailureOf(d->writeErrno);
            r.error = "cannot write " + d->partPath.string() + ": " + std::strerror(d->writeErrno);
        } else if (code != CURLE_OK) {
            r.failure = d->stall.stalled() ? DownloadFailure::Stalled : failureOf(code);
            r.error = d->stall.stalled() ? d->stall.error() : errorText(code, d->errorBuffer);
            // Data came, too slowly: a trickle under the low-speed rate or past the deadline.
            if (!d->stall.stalled() && code == CURLE_OPERATION_TIMEDOUT && d->bytes > 0) r.failure = DownloadFailure::TooSlow;
        } else if (status < 200 || status > 299) {
            r.failure = DownloadFailure::HttpStatus;
            r.error = "HTTP " + std::to_string(status);
        } else if (length >= 0 && length != d->bytes) {
            r.failure = DownloadFailure::CutShort;
            r.error = "body cut short: " + std::to_string(d->bytes) + " of " + std::to_string(length) + " bytes";
        }
        // The file must be on disk before it takes the final name: a cache file that is there
        // but empty after a power cut would never be downloaded again.
        bool written = true;
        int writeError = 0;
        // Only a good transfer is worth the sync. fwrite buffers, so a full disk may first show up
        // here or in fclose.
        if (r.ok()) written = std::fflush(d->file) == 0 && fsync(fileno(d->file)) == 0;
        if (!written) writeError = errno;
        // Always closes the file, but records its error only if the flush and sync had succeeded,
        // keeping the first cause.
        if (std::fclose(d->file) != 0 && written) {
            written = false;
            writeError = errno;
        }
        d->file = nullptr;
        if (r.ok() && !written) {
            r.failure = writeFailureOf(writeError);
            r.error = "cannot write " + d->partPath.string() + ": " + std::strerror(writeError);
        }

        std::error_code ec;
        if (r.ok()) {
            // Both names are in one folder, so the rename replaces an existing file in a single
            // step and readers never see half a song.
            std::filesystem::rename(d->partPath, d->path(), ec);
            if (ec) {
                r.failure = writeFailureOf(ec.value());
                r.error = "cannot move " + d->partPath.string() + " into place: " + ec.message();
            }
        }
        if (!r.ok()) std::filesystem::remove(d->partPath, ec);
        // Queued ahead of the completion, so the progress callback can report 1 before `completed`
        // runs; afterwards progress would be dropped.
        if (r.ok()) postProgress(d, 1.0f);
        post({std::move(d), true, std::move(r)});
    }

    void run() {
        for (;;) {
            std::vector<std::shared_ptr<CurlDownload>> fresh;
            {
                std::lock_guard lock(mutex);
                if (quit) break;
                // Takes the queue and releases the lock before begin(), which may post an event
                // and lock the same mutex.
                fresh.swap(incoming);
            }
            for (auto& d : fresh) begin(d);
            for (size_t i = 0; i < active.size();) {
                // Runs before curl is driven, so a download cancelled while queued ends without
                // contacting the server. The index stays put after finish(), which shifts the next
                // element into its place.
                if (active[i]->cancelRequested.load())
                    finish(active[i], CURLE_OK, "cancelled");
                else
                    ++i;
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                CurlDownload* raw = nullptr;
                curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
                // Copied before finish(), because removing the handle invalidates the message.
                const CURLcode code = m->data.result;
                auto it = std::find_if(active.begin(), active.end(), [&](auto& a) { return a.get() == raw; });
                if (it != active.end()) finish(*it, code);
            }
            for (auto& d : active)
                if (d->pendingProgress != d->workerProgress.load()) postProgress(d, d->pendingProgress);
            // Sleeps until a socket is ready, a curl timer is due, wake() is called, or one second
            // has passed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: nothing is delivered any more, but no partial file stays behind.
        for (auto& d : active) {
            curl_multi_remove_handle(multi, d->easy);
            curl_easy_cleanup(d->easy);
            std::fclose(d->file);
            std::error_code ec;
            std::filesystem::remove(d->partPath, ec);
        }
        active.clear();
    }
};

void CurlDownload::cancel() {
    // A finished or already cancelled download keeps its result.
    if (done_) return;
    cancelRequested.store(true);
    // The handle reads as done at once, without waiting for the worker; the completion the worker
    // posts later is ignored because of this flag.
    done_ = true;
    result_.cancelled = true;
    result_.failure = DownloadFailure::Cancelled;
    result_.error = "cancelled";
    result_.path = path_;
    if (auto core = core_.lock()) core->wake();
}

// ---- the client

CurlHttpClient::CurlHttpClient(HttpTimeouts timeouts) : core_(std::make_shared<Core>()), timeouts_(timeouts) {
    initCurlOnce();
    core_->multi = curl_multi_init();
    if (!core_->multi) throw std::runtime_error("cannot start the HTTP client");
    // The raw pointer is enough: the destructor joins this thread before the client lets go of the
    // core.
    core_->worker = std::thread([core = core_.get()] { core->run(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(core_->mutex);
        core_->quit = true;
        curl_multi_wakeup(core_->multi);
    }
    // Joined without holding the mutex, which the worker needs to see `quit` and to post events.
    core_->worker.join();
    std::lock_guard lock(core_->mutex);
    curl_multi_cleanup(core_->multi);
    // Tells a wake() arriving from a surviving handle that nothing is left to wake.
    core_->multi = nullptr;
    core_->events.clear();
    core_->incoming.clear();
}

void CurlHttpClient::setTimeouts(const HttpTimeouts& timeouts) {
    std::lock_guard lock(timeoutsMutex_);
    timeouts_ = timeouts;
}

HttpTimeouts CurlHttpClient::timeouts() const {
    std::lock_guard lock(timeoutsMutex_);
    return timeouts_;
}

HttpResponse CurlHttpClient::get(const std::string& url, const HttpGetOptions& options) {
    HttpResponse response;
    CURL* h = curl_easy_init();
    if (!h) {
        response.error = "cannot start a request";
        return response;
    }
    // One snapshot, so a setTimeouts() from another thread cannot mix old and new limits in this
    // request.
    const HttpTimeouts t = timeouts();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    GetContext ctx{&options, StallWatch(t), &response.body, {}};
    setCommonOptions(h, url, t, errorBuffer);
    ctx.guard.start(h, url, options.maxBytes, options.keepFirstBytes);
    // With the defaults, -1 gives 10 s, 0 gives 600 s, and 30 gives 30 s.
    const double total = options.totalSeconds < 0 ? t.totalSeconds : options.totalSeconds == 0 ? t.transferSeconds : options.totalSeconds;
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, milliseconds(total));
    perform(h, ctx, errorBuffer, response);
    curl_easy_cleanup(h);
    return response;
}

HttpResponse CurlHttpClient::post(const std::string& url, const std::string& body, const std::vector<std::string>& headers) {
    HttpResponse response;
    CURL* h = curl_easy_init();
    if (!h) {
        response.error = "cannot start a request";
        return response;
    }
    const HttpTimeouts t = timeouts();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpGetOptions none;
    GetContext ctx{&none, StallWatch(t), &response.body, {}};
    setCommonOptions(h, url, t, errorBuffer);
    ctx.guard.start(h, url, none.maxBytes, false);
    // Has to follow setCommonOptions(), which turns redirects on. A redirect on the same origin is
    // then returned as a plain 3xx reply.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, milliseconds(t.totalSeconds));
    // curl does not copy the body, so it must stay unchanged until perform() returns. The explicit
    // size lets it contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
    list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
    for (const auto& line : headers) list = curl_slist_append(list, line.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    perform(h, ctx, errorBuffer, response);
    // curl reads the header list during the transfer, so it is freed only afterwards.
    curl_slist_free_all(list);
    curl_easy_cleanup(h);
    return response;
}

std::shared_ptr<HttpDownload> CurlHttpClient::download(const std::string& url, const std::filesystem::path& file,
                                                       DownloadCallbacks callbacks, long long maxBytes) {
    auto d = std::make_shared<CurlDownload>(url, file, std::move(callbacks), timeouts(), maxBytes, core_);
    {
        std::lock_guard lock(core_->mutex);
        core_->incoming.push_back(d);
    }
    // Called after the block above has released the mutex, since wake() locks it again; without
    // the wake-up the worker could sleep for up to a second first.
    core_->wake();
    return d;
}

void CurlHttpClient::pump() {
    std::deque<Core::Event> batch;
    {
        std::lock_guard lock(core_->mutex);
        // Callbacks run on the swapped-out batch with the mutex free, so they may call download()
        // or cancel(), which lock it. Events posted meanwhile wait for the next pump(), and each
        // event's pointer keeps its download alive through the callback.
        batch.swap(core_->events);
    }
    for (auto& e : batch) {
        if (e.completion)
            e.download->deliverCompletion(std::move(e.result));
        else
            e.download->deliverProgress();
    }
}

}  // namespace zantiro
