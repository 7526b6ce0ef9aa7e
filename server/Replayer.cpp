/*
 * Scores a submitted run by letting the game binary play it again in a child process and reading
 * the JSON lines it prints. replay() passes the queue limit, takes a worker slot and gives the run
 * a folder of its own; run() then forks, collects output until end of file or the deadline, reaps
 * the child and looks for the summary. gameVersion() starts the same kind of child for one short
 * answer, outside the slots and the queue count.
 */
#include "Replayer.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zantiro::board {

namespace {

// The child's half after fork: limits, a process group of its own (a time-out kills the whole
// group), stdout to the pipe, stderr away, then the game. Only async-signal-safe calls here.
[[noreturn]] void child(int outFd, const std::vector<std::string>& args, const ReplayLimits& limits) {
    setpgid(0, 0);
    rlimit as{static_cast<rlim_t>(limits.memoryBytes), static_cast<rlim_t>(limits.memoryBytes)};
    setrlimit(RLIMIT_AS, &as);
    // With the default 60 s this gives a soft limit of 61 CPU seconds and a hard one of 62. CPU
    // time adds up over threads, so a game busy on several can reach it before the wall-clock
    // deadline in run().
    const rlim_t cpu = static_cast<rlim_t>(limits.timeoutSeconds) + 1;
    rlimit c{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &c);
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    rlimit files{256, 256};
    setrlimit(RLIMIT_NOFILE, &files);
    // Both pipe ends are close-on-exec; the copy dup2 makes is not, so stdout stays open across
    // execv.
    dup2(outFd, 1);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 2);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent, which sees exit code 127.
    _exit(127);
}

}  // namespace

Replayer::Replayer(std::filesystem::path game, std::filesystem::path workDir, ReplayLimits limits)
    : game_(std::move(game)), workDir_(std::move(workDir)), limits_(limits), slots_(std::max(1, limits.workers)) {
    std::filesystem::create_directories(workDir_);
}

std::string Replayer::gameVersion() const {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        ReplayLimits l = limits_;
        // child() uses this value only for the CPU limit, here 11 s soft and 12 s hard.
        l.timeoutSeconds = 10;
        child(fds[1], {game_.string(), "--version"}, l);
    }
    // While the parent holds a write end, read() below cannot reach end of file.
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

ReplayOutcome Replayer::replay(const nlohmann::json& replay) {
    // fetch_add returns the count before this call: with maxWaiting 256, a caller that finds 256
    // already waiting takes its increment back and leaves as Busy.
    if (waiting_.fetch_add(1) >= limits_.maxWaiting) {
        waiting_.fetch_sub(1);
        return {ReplayOutcome::Kind::Busy, 0, 0, 0, false, "too many replays waiting"};
    }
    slots_.acquire();
    waiting_.fetch_sub(1);
    running_.fetch_add(1);
    const long long n = counter_.fetch_add(1);
    // The process id and the counter keep concurrent replays, and other processes on the same work
    // folder, apart.
    const auto dir = workDir_ / ("replay-" + std::to_string(getpid()) + "-" + std::to_string(n));
    ReplayOutcome out;
    try {
        std::filesystem::create_directories(dir / "data");
        {
            // The inner scope closes the stream, so the whole file is written before the child
            // opens it.
            std::ofstream f(dir / "run.json");
            f << replay.dump();
        }
        out = run(dir / "run.json", dir / "data");
    } catch (const std::exception& e) {
        out.kind = ReplayOutcome::Kind::Failed;
        out.error = e.what();
    }
    std::error_code ec;
    // The error_code form does not throw on a failed delete, which would skip giving the slot
    // back.
    std::filesystem::remove_all(dir, ec);
    running_.fetch_sub(1);
    slots_.release();
    return out;
}

ReplayOutcome Replayer::run(const std::filesystem::path& file, const std::filesystem::path& dataDir) {
    ReplayOutcome out;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        out.error = "cannot make a pipe";
        return out;
    }
    const std::vector<std::string> args{game_.string(), "--headless", "--replay", file.string(),
                                        "--data-dir",    dataDir.string(), "--log-json"};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        out.error = "cannot start the game";
        return out;
    }
    if (pid == 0) child(fds[1], args, limits_);
    close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits_.timeoutSeconds);
    std::string text;
    bool timedOut = false;
    for (;;) {
        // Worked out anew on each turn, so interrupted polls and steady output cannot push the
        // deadline back.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        char buf[8192];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        // Beyond 8 MiB the output is read but dropped, because a full pipe would block the game.
        if (text.size() < (8u << 20)) text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    // The negative id means the process group; the second kill reaches a child that has not run
    // setpgid yet. Both come before waitpid, which would otherwise wait for the game to finish.
    if (timedOut) kill(-pid, SIGKILL), kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut) {
        out.error = "the replay took longer than " + std::to_string(static_cast<int>(limits_.timeoutSeconds)) + " s";
        return out;
    }
    std::string replayError;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A cheap text search spares parsing the other log lines; the parsed "event" field
        // decides.
        const bool summary = line.find("\"run_summary\"") != std::string::npos;
        if (!summary && line.find("\"replay_error\"") == std::string::npos) continue;
        try {
            const auto j = nlohmann::json::parse(line);
            if (j.value("event", "") == "replay_error") replayError = j.value("error", "");
            if (j.value("event", "") != "run_summary") continue;
            out.kind = ReplayOutcome::Kind::Done;
            out.score = j.value("score", 0LL);
            out.stars = j.value("stars", 0);
            out.distance = j.value("distance", 0.0);
            out.completed = j.value("completed", false);
        } catch (const std::exception&) {
        }
    }
    // A summary wins over an error event and the exit status, and an error event wins over the
    // exit status. If execv failed, the text ends in "(exit 127)".
    if (out.kind != ReplayOutcome::Kind::Done && !replayError.empty()) out.error = replayError;
    else if (out.kind != ReplayOutcome::Kind::Done)
        out.error = WIFSIGNALED(status) ? "the replay was stopped by signal " + std::to_string(WTERMSIG(status))
                                        : "the replay ended without a result (exit " +
                                              std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return out;
}

}  // namespace zantiro::board
