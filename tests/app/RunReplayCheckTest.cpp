// What a replay accepts before it plays anything: the board service hands it whatever a client
// sent, so a recording that cannot be a run says why instead of being played.
#include <gtest/gtest.h>

#include <functional>

#include "app/RunReplay.h"

namespace zantiro {
namespace {

using nlohmann::json;

// Builds small recordings as JSON and passes them to RunReplay::check, which returns an empty
// string for a playable one and a reason otherwise. Three builders give good recordings, the
// windowed and own-song ones being edits of the headless one. The refusal table then breaks one
// thing at a time in a good recording, so the reason found can be put down to that change.
json headlessRun() {
    return {{"level", 1},
            {"type", 2},
            {"seed", 3},
            {"inputs",
             {{"start", {{"coins", 0}, {"sensitivity", 0}, {"hint", false}, {"clockPhase", 0.25}, {"stepCarry", 0.01}}},
              {"frames", 100},
              {"dt", {{0, 0.016}}},
              {"events", {{0, 1, 640.0, 360.0, 0, 0.0}}}}}};
}

// A clockPhase of -1 goes together with a "clock" block: the first refusal case erases the block
// and keeps the phase, and the recording is turned down.
json windowedRun() {
    json r = headlessRun();
    r["inputs"]["start"]["clockPhase"] = -1.0;
    r["inputs"]["clock"] = {{"rate", 48000}, {"latency", 0.02}, {"carry", 0.1}, {"moves", {1024, -2, 1024}}};
    return r;
}

// The numbers agree with each other: 44100 * 30 frames at rate 44100 last 30 seconds, and the
// onsets and beats lie within them. The fingerprint is 400 characters, 50 groups of eight.
json ownSongRun() {
    json r = headlessRun();
    r["level"] = 999;
    r["type"] = 1;
    r["song"] = {{"fingerprint", std::string(8 * 50, 'a')},
                 {"rhythm", {{"version", 1}, {"onsets", {{1.0, 0.5}, {2.0, 0.7}}}, {"beats", {{0.5, 120.0}, {1.0, 120.0}}}}},
                 {"frames", 44100 * 30},
                 {"rate", 44100},
                 {"seconds", 30.0}};
    return r;
}

TEST(RunReplayCheck, PlayableRecordingsPass) {
    EXPECT_EQ(RunReplay::check(headlessRun()), "");
    EXPECT_EQ(RunReplay::check(windowedRun()), "");
    EXPECT_EQ(RunReplay::check(ownSongRun()), "");
}

TEST(RunReplayCheck, ARecordingThatCannotBeARunSaysWhy) {
    const struct {
        const char* what;
        // A function rather than a value, so each case builds and edits its own fresh recording.
        std::function<json()> make;
        const char* reason;
    } cases[] = {
        {"a sound card's run without its clock",
         [] {
             json r = windowedRun();
             r["inputs"].erase("clock");
             return r;
         },
         "clock a replay can follow"},
        {"a clock with a move of nothing",
         [] {
             json r = windowedRun();
             r["inputs"]["clock"]["moves"] = {1024, 0};
             return r;
         },
         "out of range"},
        {"a clock with more moves than the frames can make",
         [] {
             json r = windowedRun();
             // That is 6465 moves against 100 frames. Each is 512, not zero, so the count is what
             // gets refused.
             r["inputs"]["clock"]["moves"] = json(std::vector<int>(100 * 64 + 65, 512));
             return r;
         },
         "too many moves"},
        {"a screen out of range",
         [] {
             json r = windowedRun();
             r["inputs"]["start"]["screen"] = {100000, 720};
             return r;
         },
         "screen size"},
        {"an own song without the song",
         [] {
             json r = ownSongRun();
             r.erase("song");
             return r;
         },
         "needs the song"},
        {"a fingerprint that is not whole sub-fingerprints",
         [] {
             json r = ownSongRun();
             r["song"]["fingerprint"] = "abc";
             return r;
         },
         "fingerprint"},
        {"a sample rate no file has",
         [] {
             json r = ownSongRun();
             r["song"]["rate"] = 500;
             return r;
         },
         "sample rate"},
        {"a song longer than a song may be",
         [] {
             json r = ownSongRun();
             // An hour of frames at 44100 a second.
             r["song"]["frames"] = 44100LL * 60 * 60;
             return r;
         },
         "length"},
        {"rhythm data past the song's end",
         [] {
             json r = ownSongRun();
             // The second onset, at 45 seconds, lies past the 30-second song; the first is fine.
             r["song"]["rhythm"]["onsets"] = {{1.0, 0.5}, {45.0, 0.5}};
             return r;
         },
         "rhythm data"},
        {"rhythm data that is not rhythm data",
         [] {
             json r = ownSongRun();
             r["song"]["rhythm"] = {{"version", 7}};
             return r;
         },
         "version"},
    };
    for (const auto& c : cases) {
        const std::string why = RunReplay::check(c.make());
        // A recording wrongly accepted gives an empty string, which holds no reason, so it fails
        // here too.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": \"" << why << "\"";
    }
}

}  // namespace
}  // namespace zantiro
