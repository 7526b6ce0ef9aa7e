// A static file server on 127.0.0.1 (or any host): GET <prefix><file> from one folder, with
// Content-Length and byte ranges, plus an optional probe page. Used by the song tool, by the
// game's embedded song server and by tests. Runs its own listening thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zantiro {

class StaticFileServer {
public:
    // Files under `dir` are served at `urlPrefix` + file name (e.g. "/demo/zantiro_songs/normal/").
    StaticFileServer(std::filesystem::path dir, std::string urlPrefix);
    ~StaticFileServer();  // stops
    StaticFileServer(const StaticFileServer&) = delete;
    StaticFileServer& operator=(const StaticFileServer&) = delete;

    // Serves `body` (text/html) at `path` (e.g. "/probe").
    void setPage(const std::string& path, const std::string& body);
    // Binds and starts listening; port 0 picks a free port. Returns the port, or -1 on failure.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"
    long long requestCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zantiro
