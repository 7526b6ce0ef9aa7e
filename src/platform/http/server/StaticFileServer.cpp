// StaticFileServer on cpp-httplib: one catch-all GET handler that serves pages and the files of
// one folder; httplib answers byte ranges once they are checked against the file's size here.
#include "platform/http/server/StaticFileServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "platform/files/FileOps.h"

namespace zantiro {

namespace {

std::string contentType(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".mp3", "audio/mpeg"}, {".wav", "audio/wav"},  {".ogg", "audio/ogg"},         {".opus", "audio/ogg"},
        {".flac", "audio/flac"}, {".json", "application/json"}, {".html", "text/html"}, {".txt", "text/plain"}};
    auto it = types.find(file.extension().string());
    return it != types.end() ? it->second : "application/octet-stream";
}

// One path segment naming a file directly inside the folder, nothing that climbs out of it.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

// httplib 0.11 trusts the client's range numbers (a range past the end yields a wrong
// Content-Length), so they are resolved here: absolute, clamped to the file, unsatisfiable ones
// dropped. Returns false when the request had ranges and none can be served (416).
bool resolveRanges(httplib::Ranges& ranges, long long size) {
    if (ranges.empty()) return true;
    httplib::Ranges kept;
    for (auto [first, last] : ranges) {
        if (first < 0) {  // suffix: the last `last` bytes
            if (last <= 0) continue;
            first = std::max(0LL, size - static_cast<long long>(last));
            last = size - 1;
        } else if (last < 0 || last >= size) {
            last = size - 1;
        }
        if (first >= size || first > last) continue;
        kept.emplace_back(first, last);
    }
    ranges = std::move(kept);
    return !ranges.empty();
}

}  // namespace

struct StaticFileServer::Impl {
    std::filesystem::path dir;
    std::string prefix;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> threadEnded{false};
    int port = -1;
    std::string host;
    std::atomic<long long> requests{0};
    std::mutex pagesMutex;
    std::map<std::string, std::string> pages;

    void handle(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(pagesMutex);
            auto it = pages.find(req.path);
            if (it != pages.end()) {
                if (acceptRanges(req, res, it->second.size())) res.set_content(it->second, "text/html");
                return;
            }
        }
        if (req.path.rfind(prefix, 0) != 0 || !isPlainFileName(req.path.substr(prefix.size()))) {
            notFound(req, res);
            return;
        }
        // A link inside the folder may point anywhere: only what resolves into the folder is
        // served (a link to /etc/passwd is not a song).
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::canonical(dir / req.path.substr(prefix.size()), ec);
        const std::filesystem::path root = ec ? std::filesystem::path() : std::filesystem::canonical(dir, ec);
        if (ec || file.parent_path() != root) {
            notFound(req, res);
            return;
        }
        std::string error;
        const int fd = openRegularFile(file, error);
        std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
        if (!f) {
            if (fd >= 0) ::close(fd);
            notFound(req, res);
            return;
        }
        const auto size = std::filesystem::file_size(file, ec);
        if (ec) {
            std::fclose(f);
            notFound(req, res);
            return;
        }
        if (!acceptRanges(req, res, size)) {
            std::fclose(f);
            return;
        }
        res.set_content_provider(
            size, contentType(file),
            [f](size_t offset, size_t length, httplib::DataSink& sink) {
                char chunk[1 << 16];
                if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
                const size_t n = std::fread(chunk, 1, std::min(length, sizeof chunk), f);
                return n > 0 && sink.write(chunk, n);  // a file that shrank ends the reply early
            },
            [f](bool) { std::fclose(f); });
    }

    // httplib cuts every handled reply by the request's ranges, so they must fit the body.
    // The handler sees the request as const; the object itself is httplib's own mutable one.
    static bool acceptRanges(const httplib::Request& req, httplib::Response& res, size_t size) {
        if (!resolveRanges(const_cast<httplib::Ranges&>(req.ranges), static_cast<long long>(size))) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return false;
        }
        res.set_header("Accept-Ranges", "bytes");
        return true;
    }

    static void notFound(const httplib::Request& req, httplib::Response& res) {
        const_cast<httplib::Ranges&>(req.ranges).clear();  // see acceptRanges
        res.status = 404;
        res.set_content("not found\n", "text/plain");
    }
};

StaticFileServer::StaticFileServer(std::filesystem::path dir, std::string urlPrefix) : impl_(std::make_unique<Impl>()) {
    impl_->dir = std::move(dir);
    impl_->prefix = std::move(urlPrefix);
    impl_->server.set_pre_routing_handler([impl = impl_.get()](const httplib::Request&, httplib::Response&) {
        impl->requests.fetch_add(1);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    impl_->server.Get(".*", [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    });
    // httplib's default also sets SO_REUSEPORT, which lets a second server share the port and
    // take half its requests; a port in use must make start() fail instead.
    impl_->server.set_socket_options([](int sock) {
        int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    // stop() waits for open connections; an idle keep-alive connection holds it this long.
    impl_->server.set_keep_alive_timeout(1);
}

StaticFileServer::~StaticFileServer() { stop(); }

void StaticFileServer::setPage(const std::string& path, const std::string& body) {
    std::lock_guard lock(impl_->pagesMutex);
    impl_->pages[path] = body;
}

int StaticFileServer::start(const std::string& host, int port) {
    if (impl_->thread.joinable()) return impl_->port;
    if (port == 0) {
        port = impl_->server.bind_to_any_port(host);
    } else if (!impl_->server.bind_to_port(host, port)) {
        port = -1;
    }
    if (port < 0) return -1;
    impl_->host = host;
    impl_->port = port;
    impl_->threadEnded = false;
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->server.listen_after_bind();
        impl->threadEnded = true;
    });
    // httplib's stop() is a no-op until the listening loop has begun, so wait for it.
    for (int i = 0; i < 2000 && !impl_->server.is_running() && !impl_->threadEnded; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

void StaticFileServer::stop() {
    if (!impl_->thread.joinable()) return;
    impl_->server.stop();
    impl_->thread.join();
    impl_->port = -1;
}

int StaticFileServer::port() const { return impl_->port; }

std::string StaticFileServer::baseUrl() const {
    return "http://" + (impl_->host.empty() ? std::string("127.0.0.1") : impl_->host) + ":" + std::to_string(impl_->port);
}

long long StaticFileServer::requestCount() const { return impl_->requests.load(); }

}  // namespace zantiro
