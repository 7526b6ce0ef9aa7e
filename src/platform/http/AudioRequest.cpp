#include "platform/http/AudioRequest.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioDecoder.h"
#include "platform/http/HttpClient.h"

namespace zantiro {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The rest of a streamed song is needed only ahead of the play position, far slower than it
// decodes: its thread yields to the game's frames (on one core it would take half of them).
void yieldToTheGame() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

}  // namespace

AudioRequest::AudioRequest(HttpClient& http, std::string url, double leadSeconds)
    : url_(std::move(url)), leadSeconds_(leadSeconds) {
    thread_ = std::thread([this, &http] { run(http); });
}

AudioRequest::~AudioRequest() {
    // Must come before the join: the progress callbacks read this flag to stop the work, and
    // without it the join would sit through the whole transfer.
    abandoned_.store(true);
    thread_.join();
}

void AudioRequest::run(HttpClient& http) {
    if (startsWith(url_, "file://")) {
        decodeLocalFile();
        if (done_.load(std::memory_order_acquire)) return;  // handed over at the lead already
    } else if (startsWith(url_, "http://") || startsWith(url_, "https://")) {
        std::string bytes;
        fetchHttp(http, bytes);
        if (error_.empty() && !abandoned_.load()) {
            DecodeResult decoded = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), url_);
            if (decoded.ok())
                clip_ = std::move(decoded.clip);
            else
                error_ = decoded.error;
            tooLong_ = decoded.tooLong;
        }
    } else {
        networkError_ = true;
        error_ = url_ + ": unsupported URL";
    }
    done_.store(true, std::memory_order_release);
}

void AudioRequest::decodeLocalFile() {
    // "file:///" + "/abs/path" gives several slashes; keep one.
    const size_t first = url_.find_first_not_of('/', std::strlen("file://"));
    std::string path(1, '/');
    if (first != std::string::npos) path.append(url_, first, std::string::npos);
    // The decoder reads the file in place (no copy of it in memory) and refuses what is not a
    // regular file: a directory, a pipe or a device under the song's name.
    DecodeOptions options;
    options.progress = [this](float share) {
        progress_.store(share);
        return !abandoned_.load();
    };
    if (leadSeconds_ > 0) {
        options.leadSeconds = leadSeconds_;
        options.lead = [this](ClipPtr clip) {
            clip_ = std::move(clip);
            done_.store(true, std::memory_order_release);
            yieldToTheGame();
        };
    }
    DecodeResult decoded = AudioDecoder::decodeFile(path, options);
    // Once done, the fields belong to the reader; how the rest went is in the clip's stream.
    if (done_.load(std::memory_order_acquire)) return;
    if (decoded.ok()) {
        clip_ = std::move(decoded.clip);
        progress_.store(1);
        return;
    }
    fileUnreadable_ = decoded.unreadable;
    tooLong_ = decoded.tooLong;
    networkError_ = decoded.unreadable;
    error_ = path + ": " + decoded.error.substr(decoded.error.find(": ") + 2);
}

void AudioRequest::fetchHttp(HttpClient& http, std::string& bytes) {
    HttpGetOptions options;
    options.totalSeconds = 0;  // a whole song may take long: the transfer deadline and low-speed rule apply
    options.maxBytes = kSongMaxBytes;  // the body is held in memory until it decodes
    options.progress = [this](long long received, long long total) {
        if (total > 0) progress_.store(std::min(1.0f, static_cast<float>(static_cast<double>(received) / total)));
        return !abandoned_.load();
    };
    HttpResponse r = http.get(url_, options);
    status_ = r.status;
    if (!r.error.empty()) {
        networkError_ = true;
        error_ = url_ + ": " + r.error;
    } else if (!r.ok()) {
        httpError_ = true;
        error_ = url_ + ": HTTP " + std::to_string(r.status);
    } else {
        bytes = std::move(r.body);
        progress_.store(1);
    }
}

}  // namespace zantiro
