// The music's clock as a run heard it, kept so that a replay hears it again.
//
// A sound card moves the mixer's clock on its own thread, at moments no replay can know. What
// the game does with the music (reads where it is, plays, pauses, resumes, stops it) happens at
// one count of device frames each. Recording notes that count at each of those calls; following
// moves a silent mixer to the same count before the same call, frame by frame as a device
// renders, so every answer the run had of the music comes out the same, to the last bit.
//
// As JSON: {"rate","latency","carry","moves"}: the output's rate, latency and carry-over, and
// per call the device frames moved since the call before (a negative -k stands for k calls with
// none moved).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zantiro {

class RecordedClock {
public:
    struct Output {
        int sampleRate = 48000;
        double latencySeconds = 0;
        double carryOverSeconds = 0;
    };

    // Notes the calls of a run played on `output`.
    static RecordedClock recording(const Output& output);
    // Follows a recorded clock; null with the reason when its JSON does not hold one.
    static std::optional<RecordedClock> following(const nlohmann::json& j, std::string* why);

    bool isFollowing() const { return following_; }
    const Output& output() const { return output_; }

    // From the mixer, under its lock. begin: the count the run starts from. at, at each call:
    // recording, notes the count and returns it; following, returns the count the clock must
    // have reached (never less than now; once the recording is spent, now).
    void begin(long long framesNow);
    long long at(long long framesNow);

    // Calls noted or followed so far, and whether a followed recording is spent.
    long long calls() const { return calls_; }
    bool spent() const { return following_ && next_ >= moves_.size() && zeros_ == 0; }
    // Device frames moved over the calls so far.
    long long framesMoved() const { return moved_; }

    nlohmann::json toJson() const;

private:
    bool following_ = false;
    Output output_;
    std::vector<long long> moves_;
    long long base_ = 0, last_ = 0, moved_ = 0, calls_ = 0;
    size_t next_ = 0;
    long long zeros_ = 0;  // following: calls left in the current run of none moved
};

}  // namespace zantiro
