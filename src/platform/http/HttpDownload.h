// A download started by HttpClient::download. Its state changes only inside HttpClient::pump()
// on the main thread, so what a frame reads stays consistent for the whole frame.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zantiro {

// Why a download failed, in the terms a player can act on.
enum class DownloadFailure {
    None,
    Cancelled,
    HttpStatus,        // a reply outside 2xx (see status)
    TooManyRedirects,  // a redirect loop
    CutShort,          // the body ended before its announced length
    Unreachable,       // the server refused the connection or its name does not resolve: nothing started
    Network,           // a reset or another failure of the connection
    Stalled,           // no data for the low-speed time
    TooSlow,           // a trickle: under the low-speed rate, or past the whole transfer's deadline
    TooLarge,          // the body is (or declares itself) larger than the cap
    RedirectElsewhere, // a redirect to another host or scheme
    Tls,               // the secure connection failed (handshake, certificate)
    DiskFull,          // no space left for the file
    CannotWrite,       // the file cannot be created or written for another reason
};

struct DownloadResult {
    int status = 0;          // HTTP status, 0 when no reply arrived
    DownloadFailure failure = DownloadFailure::None;
    std::string error;       // "" on success
    bool cancelled = false;
    std::filesystem::path path;  // the final file; it exists only when ok()
    long long bytes = 0;
    bool ok() const { return error.empty() && !cancelled; }
};

struct DownloadCallbacks {
    // Both run on the main thread inside pump(). They must not outlive what they capture:
    // capture a Ref, or cancel() the download when the owner goes away.
    std::function<void(float progress)> progress;
    std::function<void(const DownloadResult&)> completed;
};

class HttpDownload {
public:
    virtual ~HttpDownload() = default;
    virtual const std::string& url() const = 0;
    virtual const std::filesystem::path& path() const = 0;
    // 0..1: bytes / Content-Length when the length is known (0 until then), 1 on success.
    virtual float progress() const = 0;
    virtual bool isDone() const = 0;
    virtual const DownloadResult& result() const = 0;  // valid once isDone()
    // Main thread. Stops the transfer and removes its partial file; from here on no callback of
    // this download runs and it reads as done and cancelled. A transfer that had already finished
    // in the background keeps its complete file.
    virtual void cancel() = 0;
};

}  // namespace zantiro
