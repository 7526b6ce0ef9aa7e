/*
 * Runs an httplib server on a background thread and answers GET requests from a table that maps
 * each path to a body and a fault. A request copies its entry under the mutex, then the fault
 * picks the reply: a delay comes first, then a redirect, a never-ending body, or the plain body
 * with an optional cut. Bodies are sent by content providers that httplib calls after the handler
 * has returned, so they hold their own copies of body and fault. One mutex guards the table, the
 * counts and the stopping flag, and one condition variable wakes sleeping and stalled replies when
 * the server stops.
 */
#include "support/FaultServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zantiro {

namespace {

// The port is stored in network byte order; httplib's port numbers, which it is compared with, are
// in host order.
int portOf(const sockaddr_in& a) { return ntohs(a.sin_port); }

// httplib does not hand its socket to a content provider, so find it by its two ports, make its
// close a reset (linger 0) and close it by putting a fresh unconnected socket in its place:
// httplib then finishes with that one and no descriptor is closed twice.
void resetConnection(int localPort, int remotePort) {
    std::error_code ec;
    // With an error code passed in, a directory that cannot be opened gives an empty loop instead
    // of an exception, and nothing is reset.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in local{}, peer{};
        socklen_t len = sizeof local;
        // getsockname fails on descriptors that are not sockets, so open files and pipes drop out
        // here.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET) continue;
        // Both calls overwrite len with the size they filled in, so it is set again before the
        // second.
        len = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
        // The local port alone would match every connection to this server. A client in the same
        // process holds a socket with the two ports swapped, so comparing them in this order picks
        // the server's end.
        if (portOf(local) != localPort || portOf(peer) != remotePort) continue;
        linger l{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        const int placeholder = socket(AF_INET, SOCK_STREAM, 0);
        // dup2 closes the old socket as it takes over its number, and that close sends the reset.
        dup2(placeholder, fd);
        close(placeholder);
        return;
    }
}

}  // namespace

struct FaultServer::Impl {
    struct Entry {
        std::string body;
        Fault fault;
    };

    httplib::Server server;
    std::thread thread;
    int port = -1;
    // Guards stopping, entries and counts, and is the lock that wake waits on.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::string, Entry> entries;
    std::map<std::string, int> counts;

    // Sleeps up to `seconds`; true when the server is stopping.
    bool sleep(double seconds) {
        // The wait releases the mutex, so other requests go on meanwhile. Callers must not already
        // hold it, as it is not recursive.
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping; });
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        std::shared_ptr<const std::string> body;
        Fault fault;
        {
            std::lock_guard lock(mutex);
            // Counted before the lookup and any delay, so requests for unknown paths and ones
            // still waiting are included.
            ++counts[req.path];
            auto it = entries.find(req.path);
            if (it == entries.end()) {
                res.status = 404;
                res.set_content("no such path\n", "text/plain");
                return;
            }
            // A copy the providers share: a later serve() on the same path does not change a reply
            // already under way.
            body = std::make_shared<const std::string>(it->second.body);
            fault = it->second.fault;
        }
        // The 503 is sent only when the server stops during the delay; a delay that runs out goes
        // on to the normal reply.
        if (fault.delaySeconds > 0 && sleep(fault.delaySeconds)) {
            res.status = 503;
            return;
        }
        if (!fault.redirectTo.empty()) {
            res.status = 302;
            res.set_header("Location", fault.redirectTo);
            return;
        }
        res.status = fault.status;
        if (fault.endless || fault.declaredLength >= 0) {
            auto repeat = [this, body, fault](size_t offset, httplib::DataSink& sink) {
                // An empty body would mean a division by zero in the modulo below.
                if (body->empty()) return false;
                // A twentieth of a second's bytes per chunk: at 1000 bytes/s n is 50 and the sleep
                // 0.05 s. Rates under 20 would round to 0, hence the minimum of 1.
                const size_t n = fault.bytesPerSecond > 0 ? static_cast<size_t>(std::max(1LL, fault.bytesPerSecond / 20)) : 1 << 16;
                // Whole spans of the body: a byte-by-byte copy of a 64 MiB endless reply took longer than the
                // waits of the tests that read it, on a sanitizer build under load.
                std::string chunk;
                chunk.reserve(n);
                // Picks up where the last chunk ended. For body "abcde", offset 7 and n 8, it
                // starts at 2, adds "cde", then wraps to 0 and adds "abcde".
                for (size_t at = offset % body->size(); chunk.size() < n; at = 0)
                    chunk.append(*body, at, std::min(n - chunk.size(), body->size() - at));
                if (fault.bytesPerSecond > 0 && sleep(static_cast<double>(n) / static_cast<double>(fault.bytesPerSecond)))
                    return false;
                {
                    // A reply at full speed never sleeps, so this check is what ends it when the
                    // server stops.
                    std::lock_guard lock(mutex);
                    if (stopping) return false;
                }
                return sink.write(chunk.data(), chunk.size());
            };
            if (fault.endless)
                res.set_chunked_content_provider("application/octet-stream",
                                                 [repeat](size_t offset, httplib::DataSink& sink) { return repeat(offset, sink); });
            else
                res.set_content_provider(static_cast<size_t>(fault.declaredLength), "application/octet-stream",
                                         [repeat](size_t offset, size_t, httplib::DataSink& sink) { return repeat(offset, sink); });
            return;
        }
        // Unset limits are -1, so the maximum is the one that is set, or -1 for no cut. A limit of
        // 0 cuts before the first body byte.
        const long long cut = std::max({fault.truncateAfter, fault.resetAfter, fault.stallAfter});
        const int localPort = req.local_port, remotePort = req.remote_port;
        res.set_content_provider(
            body->size(), "application/octet-stream",
            [this, body, fault, cut, localPort, remotePort](size_t offset, size_t length, httplib::DataSink& sink) {
                if (cut >= 0 && static_cast<long long>(offset) >= cut) {
                    if (fault.resetAfter >= 0) resetConnection(localPort, remotePort);
                    if (fault.stallAfter >= 0) {
                        std::unique_lock lock(mutex);
                        // No timeout: only stop() ends a stall. The predicate also covers a stop
                        // that came before the wait.
                        wake.wait(lock, [&] { return stopping; });
                    }
                    return false;
                }
                size_t n = std::min<size_t>(length, 1 << 16);
                // Trims the write to end exactly on the cut. With a cut at 100000, the writes are
                // at most 65536 and then 34464 bytes, and the next call finds offset at the cut.
                // The check above ensures offset is below cut, so the subtraction cannot wrap.
                if (cut >= 0) n = std::min<size_t>(n, static_cast<size_t>(cut) - offset);
                if (fault.bytesPerSecond > 0) {
                    // About twenty writes a second.
                    n = std::min<size_t>(n, static_cast<size_t>(std::max(1LL, fault.bytesPerSecond / 20)));
                    if (sleep(static_cast<double>(n) / static_cast<double>(fault.bytesPerSecond))) return false;
                }
                return sink.write(body->data() + offset, n);
            });
    }
};

FaultServer::FaultServer() : impl_(std::make_unique<Impl>()) {
    impl_->server.set_keep_alive_max_count(1);
    impl_->server.Get(".*", [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    });
    // Bound before the thread starts, so port() and url() are valid once the constructor returns.
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port < 0) throw std::runtime_error("FaultServer: cannot bind 127.0.0.1");
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    // httplib's stop() does nothing until the listening loop runs.
    for (int i = 0; i < 2000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The thread must be joined before Impl goes: it uses a raw pointer to it, and destroying a
// joinable std::thread terminates the program.
FaultServer::~FaultServer() { stop(); }

void FaultServer::serve(const std::string& path, std::string body, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->entries[path] = {std::move(body), fault};
}

void FaultServer::setFault(const std::string& path, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    // Replaces the whole fault and keeps the body. A path not served before gets an entry with an
    // empty body, so it no longer answers 404.
    impl_->entries[path].fault = fault;
}

int FaultServer::requestCount(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->counts.find(path);
    return it == impl_->counts.end() ? 0 : it->second;
}

int FaultServer::port() const { return impl_->port; }

std::string FaultServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void FaultServer::stop() {
    // After the first stop the thread is no longer joinable, which makes further calls return
    // here.
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the mutex so that a reply about to wait cannot miss the wake-up. The notify
        // has to come before the join, or a stalled reply would keep the thread from finishing.
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server.stop();
    impl_->thread.join();
}

}  // namespace zantiro
