// Fetches a sound from a "file:///…" or "http(s)://…" URL and decodes it into a clip. Fetching
// and decoding run on the request's own thread from construction on; the main thread polls.
// A file URL is the raw path after "file://" (extra leading slashes are tolerated, nothing is
// percent-decoded), which is how the song cache builds them.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/AudioClip.h"

namespace zantiro {

class HttpClient;

class AudioRequest {
public:
    // `http` serves http(s) URLs and must outlive the request. With `leadSeconds` > 0 a file
    // that can stream (AudioDecoder's DecodeOptions::lead) is done, with its clip, as soon as
    // that much is decoded; the rest decodes on the request's thread into the same clip, whose
    // stream tells how that ends. Keep the request alive until then.
    AudioRequest(HttpClient& http, std::string url, double leadSeconds = 0);
    // Abandons the request: a transfer stops at once, a decode in progress is waited for (a
    // clip still streaming stops where it is and its stream reads as failed, "cancelled").
    ~AudioRequest();
    AudioRequest(const AudioRequest&) = delete;
    AudioRequest& operator=(const AudioRequest&) = delete;

    const std::string& url() const { return url_; }
    float progress() const { return progress_.load(); }  // fetched fraction 0..1 (0 while the length is unknown)
    bool isDone() const { return done_.load(std::memory_order_acquire); }

    // Valid once isDone(). The clip is null whenever anything failed, so check it before playing:
    // a reply that arrived but is an error page or not audio is neither a network error nor a clip.
    bool isNetworkError() const { return networkError_; }  // no reply: connect, time-out, reset, file unreadable
    // A file URL whose file could not be opened, or is no regular file: nothing was read, so
    // nothing is known about the contents (a file that was read and does not decode is neither).
    bool isFileUnreadable() const { return fileUnreadable_; }
    bool isTooLong() const { return tooLong_; }  // it decodes, but is longer than a clip may be
    bool isHttpError() const { return httpError_; }        // a reply outside 2xx
    int status() const { return status_; }                 // HTTP status; 0 for files and when no reply came
    const std::string& error() const { return error_; }    // "" on success
    ClipPtr clip() const { return clip_; }

private:
    void run(HttpClient& http);
    void decodeLocalFile();
    void fetchHttp(HttpClient& http, std::string& bytes);

    std::string url_;
    double leadSeconds_ = 0;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> abandoned_{false};
    bool networkError_ = false;
    bool httpError_ = false;
    bool fileUnreadable_ = false;
    bool tooLong_ = false;
    int status_ = 0;
    std::string error_;
    ClipPtr clip_;
    std::thread thread_;  // last: starts after everything above exists
};

}  // namespace zantiro
