/*
 * Turns the command line into an Options value and names the screenshot files. The parser writes
 * nearly all options straight into the struct that is returned; two go through local variables,
 * because one is a negated flag and the other a pair packed into a string. Range checks the parser
 * does not make follow after it, and the first that fails prints its reason to stderr and gives
 * exit code 2. Screenshot times leave here in ascending order, and screenshotFile takes an index
 * into that order.
 */
#include "app/Options.h"

#include "app/BoardClient.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace zantiro {

// With the file shots/home.png and the times 2.5 and 30, k = 0 gives shots/home-2.5.png and k = 1
// gives shots/home-30.png. With one time or none, or a k past the end, the name comes back as it
// was given.
std::string Options::screenshotFile(size_t k) const {
    if (screenshotAt.size() <= 1 || k >= screenshotAt.size()) return screenshot;
    std::ostringstream t;
    t << screenshotAt[k];  // shortest form: 30, 2.5
    const std::filesystem::path p(screenshot);
    return (p.parent_path() / (p.stem().string() + "-" + t.str() + p.extension().string())).string();
}

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App app{"zantiro: a music runner"};
    app.footer(R"(How to play:
  Mouse or touch  hold the button (finger) down to drive, drag left and right to steer;
                  let go to pause, press again to go on.
  Keys            A/D or the left/right arrows steer, and holding one drives as the finger does;
                  in menus Tab and the arrows move between buttons, Return or Space presses one,
                  Escape closes a panel or goes back.
  Gamepad         the left stick steers (pushed, it drives); the D-pad moves between buttons,
                  A presses one, B closes a panel or goes back.
  Take the items of your vehicle's colour, drive through a gate to take its colour, and keep
  clear of everything else.)");
    app.add_flag("--headless", o.headless, "no window and no sound card; simulated clock");
    app.add_flag("--portrait", o.portrait, "a 720x1280 window (headless: laid out for that screen)");
    app.add_option("--data-dir", o.dataDir, "folder of the preference store and the song cache");
    app.add_option("--settings", o.settingsFile, "deployment settings file (JSON)");
    app.add_option("--level", o.level, "start this level at once");
    app.add_option("--type", o.type, "level type of that run (1..5)");
    app.add_option("--import", o.importFile, "import this audio file and play it");
    app.add_option("--input-script", o.inputScript,
                   "JSON lines of taps, pointer moves and keys to play, e.g. {\"at\": 2, \"tap\": \"PLAY\"}");
    app.add_flag("--autoplay", o.autoplay, "the autopilot plays the run, then the game quits");
    app.add_option("--autoplay-pauses", o.autoplayPauses, "lift the finger N times at random moments");
    app.add_flag("--autoplay-miss", o.autoplayMiss, "the autopilot steers into harm on purpose");
    app.add_flag("--autoplay-no-revive", o.autoplayNoRevive, "the autopilot lets every revive offer run out");
    // Holds the opposite of Options::audioLock, which is on by default; it is turned round once
    // the parse is over.
    bool noAudioLock = false;
    app.add_flag("--no-audio-lock", noAudioLock, "drive at the tempo alone, without following the music clock");
    std::string jitter;
    app.add_option("--jitter-frames", jitter, "MIN,MAX headless frame times in milliseconds");
    app.add_option("--seed", o.seed, "random seed");
    app.add_option("--speed", o.speed, "headless clock at X times real time (default: as fast as possible)");
    app.add_flag("--log-json", o.logJson, "one JSON object per line on stdout");
    app.add_option("--screenshot", o.screenshot, "write a PNG of the window");
    app.add_option("--at", o.screenshotAt,
                   "game time of the screenshot, seconds; several (5,30,62) write FILE-5.png, FILE-30.png, ...")
        ->delimiter(',');
    app.add_option("--quit-after", o.quitAfter, "quit after this much game time, seconds");
    app.add_option("--replay", o.replayFile, "play a recorded run again, headless, and print its run summary");
    app.add_option("--record-run", o.recordRun, "write the finished run's recording (inputs, seed, result) to FILE");
    app.set_version_flag("--version", BoardClient::kVersion);
    app.add_flag("--verbose", o.verbose, "print information messages");
    app.add_option("--language", o.language, "interface language 1..20 (8 English), as if chosen on the language panel");
    app.add_option("--audio-offset-ms", o.audioOffsetMs,
                   "how much later than the output the sound reaches the ear, -300..300 ms, for this run")
        ->check(CLI::Range(-300, 300));
    app.add_flag("--colour-blind", o.colourBlind, "play this run in the colour-blind palette with a shape per colour");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Requests for help and for the version arrive here as a ParseError too. exit() prints
        // their text and returns 0, so an empty result can also be a normal end and the caller
        // must go by exitCode. An audio offset outside its range ends here as well.
        exitCode = app.exit(e);
        return std::nullopt;
    }
    o.audioLock = !noAudioLock;
    // A replay follows the headless clock, so it runs headless even when --headless was not given.
    if (!o.replayFile.empty()) o.headless = true;
    // "16,33" gives 16 and 33; "16" alone gives 16 for both, a constant frame time. Without the
    // option both stay 0.
    if (!jitter.empty()) {
        auto comma = jitter.find(',');
        // stoi throws when a part does not begin with a number or does not fit an int; both end in
        // the same message.
        try {
            o.jitterMinMs = std::stoi(jitter.substr(0, comma));
            o.jitterMaxMs = comma == std::string::npos ? o.jitterMinMs : std::stoi(jitter.substr(comma + 1));
        } catch (const std::exception&) {
            std::cerr << "--jitter-frames: expected MIN,MAX in milliseconds, got '" << jitter << "'\n";
            exitCode = 2;
            return std::nullopt;
        }
        if (o.jitterMinMs <= 0 || o.jitterMaxMs < o.jitterMinMs) {
            std::cerr << "--jitter-frames: need 0 < MIN <= MAX\n";
            exitCode = 2;
            return std::nullopt;
        }
    }
    // 0 stands for an option that was not given, so it passes here, and typing --type 0 is the
    // same as leaving it out. The language below works alike.
    if (o.type != 0 && (o.type < 1 || o.type > 5)) {
        std::cerr << "--type: the level type is 1..5\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (o.language != 0 && (o.language < 1 || o.language > 20)) {
        std::cerr << "--language: the language number is 1..20\n";
        exitCode = 2;
        return std::nullopt;
    }
    // 30,5,62 becomes 5,30,62, so a later index is a later shot, whatever order the times were
    // typed in.
    std::sort(o.screenshotAt.begin(), o.screenshotAt.end());
    exitCode = 0;
    return o;
}

}  // namespace zantiro
