// zantiro-songs: writes the built-in songs (generate) and serves a folder of songs the way the
// song server does (serve).
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/http/server/StaticFileServer.h"
#include "songs/SongGenerator.h"
#include "songs/compose/SongCatalog.h"
#include "songs/validation/ValidationSet.h"

namespace {

// The folder is mounted under this path, and the same constant goes into the printed address and
// the help of serve, so the three cannot drift apart.
constexpr const char* kSongPath = "/demo/zantiro_songs/normal/";

// Runs the server until SIGINT or SIGTERM arrives, then stops it and returns 0; if the server
// cannot listen it returns 1 at once. The calling thread does no serving itself, it only sleeps in
// sigwait.
int serve(const std::string& dir, const std::string& host, int port, const std::string& marker) {
    // Block the stop signals before the server starts its threads, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask belongs to the calling thread and is inherited by threads created afterwards. Moved
    // below server.start, this call would leave the server's threads open to SIGINT and SIGTERM,
    // whose default action ends the process before stop() and the final count.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    zantiro::StaticFileServer server(dir, kSongPath);
    // The game's connectivity probe looks for the marker in the first 80 characters of the reply.
    server.setPage("/probe", marker + "\n<html><body><p>" + marker + "</p></body></html>\n");
    int bound = server.start(host, port);
    if (bound < 0) {
        std::cerr << "zantiro-songs: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    // Printed after start, because with port 0 the real port is not known before. The flush
    // matters: the process blocks next, and a script reading the output through a pipe would
    // otherwise wait for the address.
    std::cout << "serving " << dir << " at " << server.baseUrl() << kSongPath << " (probe: " << server.baseUrl() << "/probe)"
              << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    std::cout << "stopped after " << server.requestCount() << " requests" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The game's built-in songs: generate them, or serve a folder of songs over HTTP."};
    // Exactly one subcommand must be given. The end of main relies on this: when neither generate
    // nor validation was parsed, it can only be serve.
    app.require_subcommand(1);

    zantiro::songs::GenerateOptions options;
    std::string dir;
    auto* generate = app.add_subcommand("generate", "Compose, render and encode the built-in songs and their manifest into DIR");
    generate->add_option("dir", dir, "Output folder (created if missing)")->required();
    generate->add_option("--only", options.only, "Only this level")->check(CLI::Range(1, zantiro::songs::SongCatalog::kLevelCount));
    generate->add_flag("--wav", options.wav, "Also write each song as WAV, for listening checks");
    generate->add_option("--jobs", options.jobs, "Songs made at once (default: one per core, at most 8)")->check(CLI::Range(1, 64));

    zantiro::songs::ValidationOptions validation;
    std::string validationDir;
    auto* validate = app.add_subcommand(
        "validation", "Write a rhythm validation set into DIR: generated compositions rendered by our synthesis, as MIDI files, "
                      "and their exact ground truth");
    validate->add_option("dir", validationDir, "Output folder (created if missing)")->required();
    validate->add_option("--count", validation.compositions, "Compositions (two clips each)")->check(CLI::Range(1, 1000));
    validate->add_option("--seconds", validation.clipSeconds, "Clip length")->check(CLI::Range(5.0, 300.0));
    validate->add_option("--first", validation.first, "Number of the first composition")->check(CLI::Range(0, 100000));
    validate->add_option("--split", validation.split, "Split named in every clip's truth (default: even compositions tune, odd ones check)");
    validate->add_option("--jobs", validation.jobs, "Compositions made at once (default: one per core, at most 6)")->check(CLI::Range(1, 64));

    // These defaults must be set before the options are added, since capture_default_str copies
    // the current values into the help text.
    std::string serveDir, host = "127.0.0.1", marker = "zantiro-song-server";
    int port = 0;
    auto* serveCommand = app.add_subcommand("serve", std::string("Serve DIR at ") + kSongPath + " and a probe page at /probe");
    serveCommand->add_option("dir", serveDir, "Folder of songs")->required()->check(CLI::ExistingDirectory);
    // The port has to be named even when any will do: 0 is a legal value, but leaving the option
    // out is an error.
    serveCommand->add_option("--port", port, "Port to listen on (0 picks a free one)")->required()->check(CLI::Range(0, 65535));
    serveCommand->add_option("--host", host, "Address to listen on")->capture_default_str();
    serveCommand->add_option("--marker", marker, "Text the probe page starts with")->capture_default_str();

    // On a parse error, or for --help, this macro returns from main with CLI11's exit code, so
    // nothing below runs with half-filled options.
    CLI11_PARSE(app, argc, argv);
    if (*generate) {
        options.dir = dir;
        return zantiro::songs::SongGenerator::generate(options, std::cout, std::cerr);
    }
    if (*validate) {
        validation.dir = validationDir;
        return zantiro::songs::ValidationSet::generate(validation, std::cout, std::cerr);
    }
    return serve(serveDir, host, port, marker);
}
