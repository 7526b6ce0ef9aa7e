// Command-line options of the game binary.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zantiro {

struct Options {
    bool headless = false;
    bool portrait = false;
    std::string dataDir;
    std::string settingsFile;
    int level = 0;  // 0: not given
    int type = 0;
    std::string importFile;
    std::string inputScript;  // JSON lines of taps, pointer moves and keys (InputScript.h)
    bool autoplay = false;
    int autoplayPauses = 0;
    bool autoplayMiss = false;  // the autopilot steers into harm on purpose
    bool autoplayNoRevive = false;  // the autopilot lets every revive offer run out
    bool audioLock = true;      // the vehicle is kept on the music clock (--no-audio-lock: tempo only)
    int jitterMinMs = 0, jitterMaxMs = 0;
    unsigned long long seed = 1;
    double speed = 0;  // 0: as fast as possible (headless)
    bool logJson = false;
    std::string screenshot;
    std::vector<double> screenshotAt;  // none: at 0
    // The file of the k-th screenshot: FILE itself for a single time, else FILE with the time
    // before its extension ("home-30.png", "home-2.5.png").
    std::string screenshotFile(size_t k) const;
    double quitAfter = 0;  // game seconds; 0: never
    bool verbose = false;
    std::optional<int> audioOffsetMs;  // this run's heard offset instead of the stored one
    bool colourBlind = false;          // this run in the colour-blind palette and shapes
    std::string replayFile;  // play a recorded run again (RunReplay) and print what it scored
    std::string recordRun;   // write the finished run's recording (RunRecorder) to this file
    int language = 0;  // 1..20: chosen as by its language button before the first screen; 0: not given
};

// Parses argv; on a bad command line prints the reason and returns the exit code in `exitCode`.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace zantiro
