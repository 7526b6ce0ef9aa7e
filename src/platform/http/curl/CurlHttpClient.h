// HttpClient on libcurl. Blocking GETs use their own handle on the calling thread; downloads share
// one worker thread that drives curl's multi interface and queues results for pump().
// Certificate verification is curl's default (on).
#pragma once

#include <memory>
#include <mutex>

#include "platform/http/HttpClient.h"

namespace zantiro {

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpTimeouts timeouts = {});
    // Stops every transfer and removes their partial files; queued callbacks are dropped.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void setTimeouts(const HttpTimeouts& timeouts) override;
    HttpTimeouts timeouts() const override;
    HttpResponse get(const std::string& url, const HttpGetOptions& options = {}) override;
    HttpResponse post(const std::string& url, const std::string& body, const std::vector<std::string>& headers) override;
    std::shared_ptr<HttpDownload> download(const std::string& url, const std::filesystem::path& file,
                                           DownloadCallbacks callbacks = {}, long long maxBytes = kSongMaxBytes) override;
    void pump() override;

    struct Core;

private:
    std::shared_ptr<Core> core_;
    mutable std::mutex timeoutsMutex_;
    HttpTimeouts timeouts_;
};

}  // namespace zantiro
