#include "platform/rhythm/BeatDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zantiro {

std::vector<long long> BeatDecoder::beats(const std::vector<float>& act, double fps, const std::vector<double>& tempoBpm,
                                          const std::vector<float>& tempoEvidence) const {
    const long long n = static_cast<long long>(act.size());
    std::vector<long long> out;
    if (n == 0) return out;
    const int lo = std::max(2, static_cast<int>(std::floor(60.0 * fps / settings_.maxBpm)));
    const int hi = std::max(lo, static_cast<int>(std::ceil(60.0 * fps / settings_.minBpm)));
    const int periods = hi - lo + 1;
    // Transition log-probabilities between periods, normalised per source period; changes beyond
    // a few percent are too unlikely to matter and are left out.
    constexpr double kNegligible = -12;
    std::vector<std::vector<std::pair<int, float>>> from(periods);  // per target: (source, log p)
    for (int a = 0; a < periods; ++a) {
        std::vector<double> lp(periods);
        double sum = 0;
        for (int b = 0; b < periods; ++b) {
            lp[b] = -settings_.tempoChangeLambda * std::abs(static_cast<double>(lo + b) / (lo + a) - 1.0);
            sum += std::exp(lp[b]);
        }
        for (int b = 0; b < periods; ++b)
            if (lp[b] - std::log(sum) > kNegligible) from[b].push_back({a, static_cast<float>(lp[b] - std::log(sum))});
    }
    // Scores per period as a ring: the state that started its beat at frame s sits at s mod τ,
    // so advancing a frame moves no data. Constant per-frame terms shared by every state are
    // left out; beat states get the log ratio of beat to no beat.
    std::vector<std::vector<double>> score(periods);
    for (int p = 0; p < periods; ++p) score[p].assign(static_cast<size_t>(lo + p), 0.0);
    std::vector<uint16_t> back(static_cast<size_t>(n) * periods, 0);
    // Each beat gains or pays, in proportion to its length, by how much likelier than no evidence
    // (all bins alike) the tempo evidence finds its tempo, read between bins in log tempo; even
    // evidence changes nothing. The broad prior adds its own term likewise.
    std::vector<double> prior(periods, 0.0);
    const bool withEvidence = tempoBpm.size() >= 2 && tempoEvidence.size() == tempoBpm.size();
    for (int p = 0; p < periods; ++p) {
        const double seconds = (lo + p) / fps, bpm = 60.0 / seconds;
        if (withEvidence) {
            // The bin at or below the tempo (the first where none is), and the one above.
            size_t k = static_cast<size_t>(std::upper_bound(tempoBpm.begin(), tempoBpm.end(), bpm) - tempoBpm.begin());
            k = std::min(k == 0 ? 0 : k - 1, tempoBpm.size() - 2);
            const double f = std::clamp(std::log(bpm / tempoBpm[k]) / std::log(tempoBpm[k + 1] / tempoBpm[k]), 0.0, 1.0);
            const double likely = (1 - f) * tempoEvidence[k] + f * tempoEvidence[k + 1];
            prior[p] += seconds * settings_.tempoWeight * std::log(likely * static_cast<double>(tempoBpm.size()) + 1e-3);
        }
        if (settings_.priorWeight > 0) {
            const double z = std::log2(bpm / settings_.priorBpm) / settings_.priorOctaves;
            prior[p] -= seconds * settings_.priorWeight * 0.5 * z * z;
        }
    }
    std::vector<double> start(periods), last(periods);
    std::vector<int> slot(periods, 0);  // t mod τ, per period
    const float share = static_cast<float>(settings_.beatShare);
    constexpr float kFloor = 1e-6f;
    for (long long t = 0; t < n; ++t) {
        if (t > 0) {
            for (int p = 0; p < periods; ++p) {
                if (++slot[p] == lo + p) slot[p] = 0;
                last[p] = score[p][slot[p]];  // the last position of period p at t - 1
            }
            // A beat at t: from the last position of any nearby period at t - 1.
            for (int p = 0; p < periods; ++p) {
                double best = -std::numeric_limits<double>::infinity();
                int arg = p;
                for (const auto& [src, lp] : from[p]) {
                    const double v = last[src] + lp;
                    if (v > best) best = v, arg = src;
                }
                start[p] = best + prior[p];
                back[static_cast<size_t>(t) * periods + p] = static_cast<uint16_t>(arg);
            }
            for (int p = 0; p < periods; ++p) score[p][slot[p]] = start[p];
        }
        const float a = std::clamp(act[t], kFloor, 1.0f - kFloor);
        const float gain = std::log(a) - std::log((1.0f - a) / (share - 1.0f));
        for (int p = 0; p < periods; ++p) score[p][slot[p]] += gain;  // position 0: the beat
    }
    // The best final state, then back through the beats.
    int bestP = 0;
    long long bestStart = 0;
    double best = -std::numeric_limits<double>::infinity();
    for (int p = 0; p < periods; ++p) {
        const int tau = lo + p;
        for (int slot = 0; slot < tau; ++slot) {
            if (score[p][slot] <= best) continue;
            best = score[p][slot];
            bestP = p;
            // The slot holds the state whose beat fell at the latest frame ≡ slot (mod τ) up to n - 1.
            const long long last = n - 1;
            bestStart = last - (((last - slot) % tau) + tau) % tau;
        }
    }
    for (long long t = bestStart; t >= 0;) {
        out.push_back(t);
        if (t == 0) break;
        const int src = back[static_cast<size_t>(t) * periods + bestP];
        t -= lo + src;
        bestP = src;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<bool> BeatDecoder::downbeats(const std::vector<long long>& beats, const std::vector<float>& act) const {
    const size_t n = beats.size();
    std::vector<bool> out(n, false);
    if (n == 0 || act.empty()) return out;
    // States: metre 3 (positions 0..2) then metre 4 (positions 0..3).
    constexpr int kMetres[] = {3, 4};
    constexpr int kStates = 7;
    auto metreOf = [](int s) { return s < 3 ? 0 : 1; };
    auto positionOf = [](int s) { return s < 3 ? s : s - 3; };
    auto stateOf = [](int m, int pos) { return m == 0 ? pos : 3 + pos; };
    constexpr float kFloor = 1e-4f;
    std::vector<float> down(n);
    const long long last = static_cast<long long>(act.size()) - 1;
    for (size_t i = 0; i < n; ++i) {
        float v = 0;
        for (long long f = std::max(0LL, beats[i] - 2); f <= std::min(last, beats[i] + 2); ++f) v = std::max(v, act[f]);
        down[i] = std::clamp(v, kFloor, 1.0f - kFloor);
    }
    std::vector<float> score(kStates), next(kStates);
    std::vector<uint8_t> back(n * kStates, 0);
    auto observe = [&](int s, size_t i) { return positionOf(s) == 0 ? std::log(down[i]) : std::log(1.0f - down[i]); };
    for (int s = 0; s < kStates; ++s) score[s] = observe(s, 0);
    const float stay = 0.0f, change = static_cast<float>(settings_.barSwitchLogP);
    for (size_t i = 1; i < n; ++i) {
        for (int s = 0; s < kStates; ++s) {
            const int m = metreOf(s), pos = positionOf(s);
            float best = -std::numeric_limits<float>::infinity();
            int arg = 0;
            if (pos > 0) {
                best = score[stateOf(m, pos - 1)] + stay;
                arg = stateOf(m, pos - 1);
            } else {
                // A bar starts after the last beat of a bar of either metre.
                for (int pm = 0; pm < 2; ++pm) {
                    const int src = stateOf(pm, kMetres[pm] - 1);
                    const float v = score[src] + (pm == m ? stay : change);
                    if (v > best) best = v, arg = src;
                }
            }
            next[s] = best + observe(s, i);
            back[i * kStates + s] = static_cast<uint8_t>(arg);
        }
        score.swap(next);
    }
    int s = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
    for (size_t i = n; i-- > 0;) {
        out[i] = positionOf(s) == 0;
        if (i > 0) s = back[i * kStates + s];
    }
    return out;
}

}  // namespace zantiro
