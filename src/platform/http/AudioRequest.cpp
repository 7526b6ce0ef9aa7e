#include "platform/http/AudioRequest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/audio/AudioDecoder.h"
#include "platform/http/HttpClient.h"

namespace zantiro {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

AudioRequest::AudioRequest(HttpClient& http, std::string url) : url_(std::move(url)) {
    thread_ = std::thread([this, &http] { run(http); });
}

AudioRequest::~AudioRequest() {
    abandoned_.store(true);
    thread_.join();
}

void AudioRequest::run(HttpClient& http) {
    std::string bytes;
    if (startsWith(url_, "file://")) {
        fetchFile(bytes);
    } else if (startsWith(url_, "http://") || startsWith(url_, "https://")) {
        fetchHttp(http, bytes);
    } else {
        networkError_ = true;
        error_ = url_ + ": unsupported URL";
    }
    if (error_.empty() && !abandoned_.load()) {
        DecodeResult decoded = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), url_);
        if (decoded.ok())
            clip_ = std::move(decoded.clip);
        else
            error_ = decoded.error;
    }
    done_.store(true, std::memory_order_release);
}

void AudioRequest::fetchFile(std::string& bytes) {
    // "file:///" + "/abs/path" gives several slashes; keep one.
    const size_t first = url_.find_first_not_of('/', std::strlen("file://"));
    std::string path(1, '/');
    if (first != std::string::npos) path.append(url_, first, std::string::npos);

    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        networkError_ = true;
        error_ = path + ": " + std::strerror(errno);
        return;
    }
    long long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    while (!abandoned_.load()) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f);
        bytes.append(chunk, n);
        if (size > 0) progress_.store(std::min(1.0f, static_cast<float>(static_cast<double>(bytes.size()) / size)));
        if (n < sizeof chunk) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        networkError_ = true;
        error_ = path + ": read error";
        return;
    }
    progress_.store(1);
}

void AudioRequest::fetchHttp(HttpClient& http, std::string& bytes) {
    HttpGetOptions options;
    options.totalSeconds = 0;  // a whole song may take long; the low-speed limit still applies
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
