// An HTTP server on 127.0.0.1 for tests: serves given bodies at given paths, each with its own
// fault (delay, slow rate, error status, body cut short, connection reset, stall), and counts the
// requests per path. Every connection serves one request, so a fault ends only that request.
#pragma once

#include <memory>
#include <string>

namespace zantiro {

struct Fault {
    int status = 200;
    double delaySeconds = 0;       // before the reply starts (no headers meanwhile)
    long long bytesPerSecond = 0;  // 0: full speed
    // Each announces the full Content-Length, sends this many body bytes, then:
    long long truncateAfter = -1;  // closes the connection cleanly
    long long resetAfter = -1;     // resets the connection (RST)
    long long stallAfter = -1;     // sends nothing more until the server stops
    std::string redirectTo;        // non-empty: a 302 to this path (or URL) instead of the body
    // Replies that never end: the body repeated for ever, chunked with no length (endless), or
    // under a declared Content-Length far beyond it (declaredLength >= 0). bytesPerSecond applies.
    bool endless = false;
    long long declaredLength = -1;
};

class FaultServer {
public:
    FaultServer();  // listening on a free port
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    // Serves `body` at `path` (e.g. "/song.mp3"); replaces what was there. Unknown paths get 404.
    void serve(const std::string& path, std::string body, Fault fault = {});
    void setFault(const std::string& path, Fault fault);
    int requestCount(const std::string& path) const;

    int port() const;
    std::string url(const std::string& path) const;  // "http://127.0.0.1:<port><path>"
    // Ends delays and stalls, closes every connection, stops listening. Idempotent.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zantiro
