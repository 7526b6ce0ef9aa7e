/*
 * Notes the mixer's device-frame count at each call as a list of differences, or plays such a list
 * back call by call. After begin sets the starting count, at must run once per noted call in the
 * same order, since entries are matched to calls only by their turn. Both modes share last_ and
 * moves_, which toJson writes out and following checks and reads back.
 */
#include "platform/audio/RecordedClock.h"

#include <cmath>

namespace zantiro {

namespace {
constexpr long long kMaxMove = 1LL << 24;  // device frames between two calls: minutes at any rate
}

RecordedClock RecordedClock::recording(const Output& output) {
    RecordedClock c;
    c.output_ = output;
    return c;
}

std::optional<RecordedClock> RecordedClock::following(const nlohmann::json& j, std::string* why) {
    auto fail = [why](const std::string& w) -> std::optional<RecordedClock> {
        if (why) *why = w;
        return std::nullopt;
    };
    try {
        RecordedClock c;
        c.following_ = true;
        c.output_.sampleRate = j.at("rate").get<int>();
        c.output_.latencySeconds = j.at("latency").get<double>();
        c.output_.carryOverSeconds = j.at("carry").get<double>();
        if (c.output_.sampleRate < 8000 || c.output_.sampleRate > 192000) return fail("the clock's rate is out of range");
        // Written as a negation so that NaN, which fails every comparison, is refused too.
        if (!(c.output_.latencySeconds >= 0 && c.output_.latencySeconds <= 0.5) ||
            !(c.output_.carryOverSeconds >= 0 && c.output_.carryOverSeconds <= 0.25))
            return fail("the clock's latency or carry-over is out of range");
        const auto& moves = j.at("moves");
        if (!moves.is_array()) return fail("the clock's moves are not a list");
        c.moves_.reserve(moves.size());
        for (const auto& m : moves) {
            if (!m.is_number_integer()) return fail("a clock move is not a whole number");
            const long long v = m.get<long long>();
            // Recording never writes a zero: a call without movement goes into a negative entry.
            if (v == 0 || v > kMaxMove || v < -kMaxMove) return fail("a clock move is out of range");
            c.moves_.push_back(v);
        }
        return c;
    } catch (const std::exception& e) {
        return fail(std::string("the clock is malformed: ") + e.what());
    }
}

void RecordedClock::begin(long long framesNow) {
    base_ = last_ = framesNow;
    moved_ = calls_ = 0;
    next_ = 0;
    zeros_ = 0;
    // A followed list is kept, so begin rewinds it to its first entry.
    if (!following_) moves_.clear();
}

long long RecordedClock::at(long long framesNow) {
    ++calls_;
    if (!following_) {
        const long long d = framesNow - last_;
        last_ = framesNow;
        moved_ += d;
        // After begin(0), calls at 512, 512, 512 and 1024 give 512, -2, 512: the second still call
        // lowers the -1 instead of adding an entry.
        if (d > 0) moves_.push_back(d);
        else if (!moves_.empty() && moves_.back() < 0) --moves_.back();
        else moves_.push_back(-1);
        return framesNow;
    }
    long long d = 0;
    if (zeros_ > 0) {
        --zeros_;
    } else if (next_ < moves_.size()) {
        const long long m = moves_[next_++];
        // An entry of -2 answers this call with no movement and leaves zeros_ at 1 for the next.
        if (m > 0) d = m;
        else zeros_ = -m - 1;
    }
    last_ += d;
    moved_ += d;
    return std::max(last_, framesNow);
}

nlohmann::json RecordedClock::toJson() const {
    return {{"rate", output_.sampleRate},
            {"latency", output_.latencySeconds},
            {"carry", output_.carryOverSeconds},
            {"moves", moves_}};
}

}  // namespace zantiro
