// zantiro-board: the online leaderboards. Creates or updates its schema at start, then serves
// HTTP on the given address until SIGTERM or SIGINT.
#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>
#include <unistd.h>

#include "BoardLog.h"
#include "BoardService.h"
#include "BoardStore.h"
#include "Replayer.h"

namespace {
// The signal handlers are plain functions without captures, so they reach the service through this
// pointer.
zantiro::board::BoardService* running = nullptr;
}

int main(int argc, char** argv) {
    using namespace zantiro::board;
    CLI::App app{"zantiro-board: online leaderboards on PostgreSQL, scores proven by replay"};
    std::string db, listen = "127.0.0.1:8427", game, work, portFile, pidFile;
    ServiceOptions so;
    ReplayLimits rl;
    // Half the hardware threads: 16 give 8 workers. hardware_concurrency() may return 0 when the
    // number is unknown, and the max turns that into 1.
    rl.workers = std::max(1u, std::thread::hardware_concurrency() / 2);
    app.add_option("--db", db, "PostgreSQL connection URL or key=value string")->required();
    app.add_option("--listen", listen, "HOST:PORT to serve on (port 0: any free one)");
    app.add_option("--game", game, "the game binary that replays runs (default: zantiro beside this program)");
    app.add_option("--work-dir", work, "folder for replay files (default: the system's temporary folder)");
    app.add_option("--port-file", portFile, "write the port served on into this file once listening");
    app.add_option("--pid-file", pidFile, "write this process's id into this file");
    app.add_option("--threads", so.threads, "request threads, each with a database connection");
    app.add_option("--replay-workers", rl.workers, "replays at once");
    app.add_option("--replay-timeout", rl.timeoutSeconds, "seconds one replay may take");
    CLI11_PARSE(app, argc, argv);

    // Splitting at the last colon leaves earlier ones in the host: "::1:8427" gives "::1" and
    // 8427.
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) {
        std::cerr << "zantiro-board: --listen wants HOST:PORT\n";
        return 2;
    }
    const std::string host = listen.substr(0, colon);
    int port = 0;
    try {
        // stoi throws both for text without a leading number and for a number too large for int.
        port = std::stoi(listen.substr(colon + 1));
    } catch (const std::exception&) {
        std::cerr << "zantiro-board: --listen wants HOST:PORT\n";
        return 2;
    }
    std::error_code ec;
    // The link names the running executable, so the default game is found beside it whatever the
    // current folder is.
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    if (game.empty()) game = (self.parent_path() / "zantiro").string();
    if (work.empty()) work = (std::filesystem::temp_directory_path() / "zantiro-board").string();

    // This store lives only for the schema step; the service gets the database URL instead. A
    // database failure ends the program before any game process starts.
    try {
        BoardStore store(db);
        const int version = store.migrate();
        logEvent({{"event", "schema"}, {"version", version}});
    } catch (const std::exception& e) {
        logEvent({{"event", "start_failed"}, {"error", e.what()}});
        std::cerr << "zantiro-board: " << e.what() << "\n";
        return 1;
    }
    Replayer replayer(game, work, rl);
    so.databaseUrl = db;
    // Asking for the version also proves that the game can be started. It has to happen before the
    // service is built, as the service receives it in its options.
    so.gameVersion = replayer.gameVersion();
    if (so.gameVersion.empty()) {
        std::cerr << "zantiro-board: cannot run the game for replays: " << game << "\n";
        return 1;
    }
    BoardService service(so, replayer);
    // With port 0 the system picks the port, so the port file and the log use the returned number,
    // not the requested one.
    const int bound = service.bind(host, port);
    if (bound < 0) {
        std::cerr << "zantiro-board: cannot listen on " << listen << "\n";
        return 1;
    }
    if (!pidFile.empty()) std::ofstream(pidFile) << getpid() << "\n";
    if (!portFile.empty()) {
        // Written under another name and then renamed, so whoever waits for the port file never
        // reads it half written. The unnamed stream closes at the end of its statement, before the
        // rename.
        const std::string tmp = portFile + ".tmp";
        std::ofstream(tmp) << bound << "\n";
        std::filesystem::rename(tmp, portFile, ec);
    }
    logEvent({{"event", "listening"}, {"host", host}, {"port", bound}, {"game_version", so.gameVersion},
              {"replay_workers", rl.workers}});
    // Set before the handlers are installed, so that a signal arriving right after finds the
    // service to stop.
    running = &service;
    std::signal(SIGTERM, [](int) {
        if (running) running->stop();
    });
    std::signal(SIGINT, [](int) {
        if (running) running->stop();
    });
    // A write to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    service.run();
    logEvent({{"event", "stopped"}});
    return 0;
}
