#include "platform/rhythm/BeatDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zantiro {

// How much likelier than no evidence (all bins alike) the tempo evidence finds a tempo, in log,
// read between bins in log tempo, with its share of the evidence at 3/2 of the tempo.
double BeatDecoder::tempoLogEvidence(double bpm, const std::vector<double>& bins, const std::vector<float>& evidence) const {
    auto at = [&](double x) {
        if (x < bins.front() || x > bins.back()) return 0.0;
        // The bin at or below the tempo (the first where none is), and the one above.
        size_t k = static_cast<size_t>(std::upper_bound(bins.begin(), bins.end(), x) - bins.begin());
        k = std::min(k == 0 ? 0 : k - 1, bins.size() - 2);
        const double f = std::clamp(std::log(x / bins[k]) / std::log(bins[k + 1] / bins[k]), 0.0, 1.0);
        return (1 - f) * evidence[k] + f * evidence[k + 1];
    };
    const double likely = at(bpm) + settings_.compoundShare * at(1.5 * bpm);
    return std::log(likely * static_cast<double>(bins.size()) + 1e-3);
}

BeatDecoder::Decoded BeatDecoder::decode(const std::vector<float>& act, const std::vector<float>& down, double fps,
                                         const std::vector<double>& tempoBpm,
                                         const std::vector<float>& tempoEvidence) const {
    Decoded out;
    const long long n = static_cast<long long>(act.size());
    if (n == 0) return out;
    const int lo = std::max(2, static_cast<int>(std::floor(60.0 * fps / settings_.maxBpm)));
    const int hi = std::max(lo, static_cast<int>(std::ceil(60.0 * fps / settings_.minBpm)));
    const int periods = hi - lo + 1;
    constexpr int kMetres[] = {3, 4};
    constexpr int kMetreCount = 2;
    // Scores per (period, metre) as a ring: the state whose bar began at frame s sits at
    // s mod (metre · period), so advancing a frame moves no data. Constant per-frame terms shared
    // by every state are left out; beat and downbeat states get the log ratio of beat to no beat.
    const int rings = periods * kMetreCount;
    auto ringOf = [&](int p, int m) { return p * kMetreCount + m; };
    std::vector<int> length(rings), offset(rings + 1, 0);
    for (int p = 0; p < periods; ++p)
        for (int m = 0; m < kMetreCount; ++m) length[ringOf(p, m)] = kMetres[m] * (lo + p);
    for (int r = 0; r < rings; ++r) offset[r + 1] = offset[r] + length[r];
    std::vector<double> score(static_cast<size_t>(offset[rings]), 0.0);
    // A new bar: from the end of a bar of a nearby period (normalised per source period) and of
    // either metre. Changes beyond a few percent are too unlikely to matter and are left out, as
    // are sources further than kReach periods away, so a back pointer fits a byte. Rarely, a bar
    // is broken off after any of its beats and a bar of any period and metre begins (an abrupt
    // change of tempo, a bar cut short): a restart, from the best such state of the frame.
    constexpr double kNegligible = -12;
    constexpr int kReach = 60;
    constexpr uint8_t kRestart = 255;
    std::vector<std::vector<std::pair<int, float>>> from(periods);  // per target period: (source, log p)
    for (int a = 0; a < periods; ++a) {
        std::vector<double> lp(periods);
        double sum = 0;
        for (int b = 0; b < periods; ++b) {
            lp[b] = -settings_.tempoChangeLambda * std::abs(static_cast<double>(lo + b) / (lo + a) - 1.0);
            sum += std::exp(lp[b]);
        }
        for (int b = 0; b < periods; ++b)
            if (lp[b] - std::log(sum) > kNegligible && std::abs(a - b) <= kReach)
                from[b].push_back({a, static_cast<float>(lp[b] - std::log(sum))});
    }
    // A back pointer: the source period (relative) and its metre, or kRestart.
    auto code = [&](int target, int source, int metre) {
        return static_cast<uint8_t>((source - target + kReach) * kMetreCount + metre);
    };
    static_assert((2 * kReach + 1) * kMetreCount <= kRestart);
    const double change = settings_.barSwitchLogP, restartLogP = settings_.barBreakLogP;
    // Each bar gains or pays, in proportion to its length, by how much likelier than no evidence
    // the tempo evidence finds its tempo; even evidence changes nothing. The prior likewise.
    std::vector<double> perBar(rings, 0.0);
    const bool withEvidence = tempoBpm.size() >= 2 && tempoEvidence.size() == tempoBpm.size();
    for (int p = 0; p < periods; ++p) {
        const double seconds = (lo + p) / fps, bpm = 60.0 / seconds;
        double v = 0;
        if (withEvidence) v += seconds * settings_.tempoWeight * tempoLogEvidence(bpm, tempoBpm, tempoEvidence);
        if (settings_.priorWeight > 0) {
            const double z = std::log2(bpm / settings_.priorBpm) / settings_.priorOctaves;
            v -= seconds * settings_.priorWeight * 0.5 * z * z;
        }
        for (int m = 0; m < kMetreCount; ++m) perBar[ringOf(p, m)] = kMetres[m] * v;
    }
    std::vector<uint8_t> back(static_cast<size_t>(n) * rings, 0);
    std::vector<double> start(rings), last(rings), ended(rings);
    std::vector<uint8_t> endedMetre(rings);
    struct Restart {
        uint16_t ring = 0;
        uint8_t beats = 0;  // the beats of the bar broken off
    };
    std::vector<Restart> restarts(static_cast<size_t>(n));
    std::vector<int> slot(rings, 0);  // t mod length, per ring
    const float share = static_cast<float>(settings_.beatShare), downShare = static_cast<float>(settings_.downShare);
    const float barWeight = static_cast<float>(settings_.barWeight);
    const bool hearsBars = barWeight > 0 && down.size() == act.size();
    constexpr float kFloor = 1e-6f;
    const long long lastFrame = n - 1;
    for (long long t = 0; t < n; ++t) {
        if (t > 0) {
            double restart = -std::numeric_limits<double>::infinity();
            Restart& why = restarts[static_cast<size_t>(t)];
            for (int p = 0; p < periods; ++p)
                for (int m = 0; m < kMetreCount; ++m) {
                    const int r = ringOf(p, m);
                    if (++slot[r] == length[r]) slot[r] = 0;
                    last[r] = score[offset[r] + slot[r]];  // the last position of ring r at t - 1
                    // A restart after any beat of the bar: from one position before the next
                    // (the end of the bar, for its last beat).
                    for (int beats = kMetres[m], s = slot[r]; beats >= 1; --beats) {
                        if (score[offset[r] + s] > restart)
                            restart = score[offset[r] + s], why = {static_cast<uint16_t>(r), static_cast<uint8_t>(beats)};
                        s -= lo + p;
                        if (s < 0) s += length[r];
                    }
                }
            restart += restartLogP;
            // Per source period and the metre of the bar to come: the better bar just ended.
            for (int a = 0; a < periods; ++a)
                for (int m = 0; m < kMetreCount; ++m) {
                    const double same = last[ringOf(a, m)], other = last[ringOf(a, 1 - m)] + change;
                    const int r = ringOf(a, m);
                    ended[r] = std::max(same, other);
                    endedMetre[r] = static_cast<uint8_t>(same >= other ? m : 1 - m);
                }
            for (int b = 0; b < periods; ++b)
                for (int m = 0; m < kMetreCount; ++m) {
                    double best = -std::numeric_limits<double>::infinity();
                    int arg = b;
                    for (const auto& [a, lp] : from[b]) {
                        const double v = ended[ringOf(a, m)] + lp;
                        if (v > best) best = v, arg = a;
                    }
                    const int r = ringOf(b, m);
                    if (restart > best) best = restart, arg = -1;
                    start[r] = best + perBar[r];
                    back[static_cast<size_t>(t) * rings + r] = arg < 0 ? kRestart : code(b, arg, endedMetre[ringOf(arg, m)]);
                }
            for (int r = 0; r < rings; ++r) score[offset[r] + slot[r]] = start[r];
        }
        const float a = std::clamp(act[t], kFloor, 1.0f - kFloor);
        const float gain = std::log(a) - std::log((1.0f - a) / (share - 1.0f));
        // The downbeat activation peaks within a couple of frames of the bar's first beat.
        float downGain = 0;
        if (hearsBars) {
            float d = 0;
            for (long long f = std::max(0LL, t - 2); f <= std::min(lastFrame, t + 2); ++f) d = std::max(d, down[f]);
            d = std::clamp(d, kFloor, 1.0f - kFloor);
            downGain = barWeight * (std::log(d) - std::log((1.0f - d) / (downShare - 1.0f)));
        }
        for (int p = 0; p < periods; ++p) {
            const int tau = lo + p;
            for (int m = 0; m < kMetreCount; ++m) {
                const int r = ringOf(p, m);
                double* ring = score.data() + offset[r];
                // Position k·τ of the bar (the state that began it k·τ frames ago) is a beat.
                int s = slot[r];
                ring[s] += gain + downGain;
                for (int k = 1; k < kMetres[m]; ++k) {
                    s -= tau;
                    if (s < 0) s += length[r];
                    ring[s] += gain;
                }
            }
        }
    }
    // The best final state, then back through the bars.
    int bestR = 0;
    long long barStart = 0;
    double best = -std::numeric_limits<double>::infinity();
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < length[r]; ++k) {
            if (score[offset[r] + k] <= best) continue;
            best = score[offset[r] + k];
            bestR = r;
            barStart = lastFrame - (((lastFrame - k) % length[r]) + length[r]) % length[r];
        }
    std::vector<std::pair<long long, bool>> found;  // backwards
    for (long long s = barStart, beats = kMetres[bestR % kMetreCount];;) {
        const int tau = lo + bestR / kMetreCount;
        for (long long k = beats - 1; k >= 0; --k) {
            const long long f = s + k * tau;
            if (f >= 0 && f <= lastFrame) found.push_back({f, k == 0});
        }
        if (s <= 0) break;
        const int c = back[static_cast<size_t>(s) * rings + bestR];
        int src = 0;
        if (c == kRestart) {
            src = restarts[static_cast<size_t>(s)].ring;
            beats = restarts[static_cast<size_t>(s)].beats;
        } else {
            src = ringOf(bestR / kMetreCount + c / kMetreCount - kReach, c % kMetreCount);
            beats = kMetres[src % kMetreCount];
        }
        s -= beats * (lo + src / kMetreCount);
        bestR = src;
    }
    std::reverse(found.begin(), found.end());
    for (const auto& [f, isDown] : found) out.beats.push_back(f), out.downbeats.push_back(isDown);
    return out;
}

}  // namespace zantiro
