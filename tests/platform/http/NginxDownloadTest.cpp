// Downloads from a real web server: nginx started here on 127.0.0.1 with a generated
// configuration in a temp folder, in the foreground and without a master process.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "HttpTestSupport.h"
#include "platform/http/curl/CurlHttpClient.h"

// POSIX leaves it to the program to declare environ. It is handed to posix_spawn below so that
// nginx inherits this process's environment.
extern char** environ;

namespace zantiro {
namespace {

// Tries the three fixed folders before the PATH entries, so a binary in /usr/sbin wins over one
// found through PATH. An empty result means no folder held an executable nginx, and the test then
// skips itself.
std::string findNginx() {
    std::vector<std::string> dirs = {"/usr/sbin", "/usr/bin", "/usr/local/sbin"};
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        // With "/a:/b" (size 5) the passes give start 0, end 2, then start 3, end 5, and start 6
        // ends the loop. Two colons in a row or a trailing one yield an empty entry, which the
        // search below passes over.
        for (size_t start = 0, end; start <= p.size(); start = end + 1) {
            end = p.find(':', start);
            if (end == std::string::npos) end = p.size();
            dirs.push_back(p.substr(start, end - start));
        }
    }
    for (const auto& d : dirs)
        if (!d.empty() && access((d + "/nginx").c_str(), X_OK) == 0) return d + "/nginx";
    return {};
}

// Binds to port 0, left so by the zeroed address, which makes the kernel choose a free port;
// getsockname then reads the choice back. The socket is closed before returning, so the port is
// not reserved and another process may take it first. That is why the constructor below draws a
// new one for each attempt.
int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// Probes with a bare TCP connect and closes at once, without sending a request. The result says
// that something listens on the port, not that a page can be fetched.
bool accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// Owns the nginx child process. pid_ stays -1 until the server has accepted a connection, so it
// serves both as the running flag and as the sign that there is a process to end.
class Nginx {
public:
    // Serves `songs` at /demo/zantiro_songs/normal/. Check running() afterwards.
    Nginx(const std::string& binary, const test::TempDir& dir, const std::filesystem::path& songs) {
        const auto root = dir.path();
        std::filesystem::create_directories(root / "logs");
        // Up to three attempts, each with a new port and a rewritten nginx.conf. The loop ends as
        // soon as pid_ is set.
        for (int attempt = 0; attempt < 3 && pid_ < 0; ++attempt) {
            port_ = freePort();
            // With both switches off the spawned process is itself the server, so the pid from
            // posix_spawn is the one to signal and wait for. The pid file, log and temp paths all
            // point into the test's folder, which spares nginx its built-in locations.
            const std::string conf = "daemon off;\n"
                                     "master_process off;\n"
                                     "pid " + (root / "nginx.pid").string() + ";\n"
                                     "error_log " + (root / "logs" / "error.log").string() + " warn;\n"
                                     "events { worker_connections 64; }\n"
                                     "http {\n"
                                     "  access_log off;\n"
                                     "  default_type application/octet-stream;\n"
                                     "  client_body_temp_path " + (root / "body").string() + ";\n"
                                     "  proxy_temp_path " + (root / "proxy").string() + ";\n"
                                     "  fastcgi_temp_path " + (root / "fastcgi").string() + ";\n"
                                     "  uwsgi_temp_path " + (root / "uwsgi").string() + ";\n"
                                     "  scgi_temp_path " + (root / "scgi").string() + ";\n"
                                     "  server {\n"
                                     "    listen 127.0.0.1:" + std::to_string(port_) + ";\n"
                                     "    location /demo/zantiro_songs/normal/ { alias " + songs.string() + "/; }\n"
                                     "  }\n"
                                     "}\n";
            test::writeFile(root / "nginx.conf", conf);
            const std::string prefix = root.string() + "/", confPath = (root / "nginx.conf").string(),
                              errorLog = (root / "logs" / "error.log").string();
            // argv holds pointers into these strings, so args must outlive the spawn and must not
            // change once the pointers are taken.
            std::vector<std::string> args = {binary, "-p", prefix, "-c", confPath, "-e", errorLog};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t pid = -1;
            // A failed spawn is no matter of ports, so it ends the attempts instead of trying
            // again.
            if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) break;
            // The wait ends early on either outcome: the port accepts, or the child has exited,
            // for example over a bad configuration.
            const bool up = test::waitFor(
                [&] { return accepts(port_) || waitpid(pid, nullptr, WNOHANG) == pid; }, 5);
            // An exited child also makes up true, so the port is probed again before the pid is
            // kept.
            if (up && accepts(port_)) {
                pid_ = pid;
            } else {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        if (pid_ < 0) log_ = test::readFile(root / "logs" / "error.log");
    }
    ~Nginx() {
        // Needed before the signals below: kill with pid -1 addresses every process the caller may
        // signal.
        if (pid_ < 0) return;
        kill(pid_, SIGTERM);
        // Polling waitpid also reaps the child when SIGTERM worked. If it did not, SIGKILL follows
        // with a blocking wait, so no zombie is left.
        if (!test::waitFor([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0; }
    const std::string& log() const { return log_; }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/demo/zantiro_songs/normal/" + name;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};

TEST(NginxDownload, DownloadsASongAndLeavesNothingForAMissingOne) {
    const std::string binary = findNginx();
    if (binary.empty()) GTEST_SKIP() << "no nginx binary on this machine";
    test::TempDir dir;
    std::filesystem::create_directories(dir / "songs");
    std::filesystem::create_directories(dir / "cache");
    // 3 << 20 is 3,145,728 bytes.
    const std::string body = test::patternBody(3 << 20);
    test::writeFile(dir / "songs" / "level1.mp3", body);
    Nginx nginx(binary, dir, dir / "songs");
    ASSERT_TRUE(nginx.running()) << nginx.log();

    CurlHttpClient client;
    struct Case {
        const char* name;
        bool ok;
    };
    // level2.mp3 is not written to the songs folder, so nginx answers it with 404.
    for (const Case c : {Case{"level1.mp3", true}, Case{"level2.mp3", false}}) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "cache" / c.name;
        float lastProgress = 0;
        std::unique_ptr<DownloadResult> result;
        // The second callback stores the outcome in result, and a non-null result is what ends the
        // pumping wait below.
        auto d = client.download(nginx.url(c.name), file,
                                 {[&](float p) { lastProgress = p; },
                                  [&](const DownloadResult& r) { result = std::make_unique<DownloadResult>(r); }});
        ASSERT_TRUE(test::waitFor([&] {
            client.pump();
            return result != nullptr;
        }));
        EXPECT_EQ(result->ok(), c.ok) << result->error;
        EXPECT_EQ(result->status, c.ok ? 200 : 404);
        EXPECT_EQ(std::filesystem::exists(file), c.ok);
        // Holds for both cases: neither a finished nor a refused download may leave its partial
        // file beside the target.
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
        if (c.ok) {
            EXPECT_EQ(test::readFile(file), body);
            EXPECT_EQ(lastProgress, 1.0f);
        }
    }
}

}  // namespace
}  // namespace zantiro
