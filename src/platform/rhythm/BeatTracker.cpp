/*
 * Conditions an onset envelope and picks the chain of beats that best fits it and a given period
 * curve. The two steps are separate: the beat search uses the envelope as passed and does not
 * condition it, so its scale decides how much the tightness penalty weighs against the onsets. The
 * search fills a score and a back pointer per frame from left to right, then follows the pointers
 * back from the end.
 */
#include "platform/rhythm/BeatTracker.h"

#include <algorithm>
#include <cmath>

namespace zantiro {

std::vector<float> BeatTracker::prepare(const std::vector<float>& env, int meanWindowFrames) {
    const long long n = static_cast<long long>(env.size());
    std::vector<float> out(env.size(), 0.0f);
    if (n == 0) return out;
    std::vector<double> prefix(n + 1, 0.0);
    for (long long i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + env[i];
    const long long half = meanWindowFrames / 2;
    double sumSq = 0;
    for (long long i = 0; i < n; ++i) {
        // The window is cut at both ends of the envelope and the sum divided by the frames really
        // covered, so the edges are not biased towards zero.
        const long long a = std::max(0LL, i - half), b = std::min(n - 1, i + half);
        const double mean = (prefix[b + 1] - prefix[a]) / static_cast<double>(b - a + 1);
        const double v = std::max(0.0, env[i] - mean);
        out[i] = static_cast<float>(v);
        sumSq += v * v;
    }
    // Cutting negatives leaves a mean above zero, which the variance must allow for. The mean is
    // not subtracted from the output, so values stay non-negative; a flat envelope comes back as
    // all zeros.
    double meanOut = 0;
    for (float v : out) meanOut += v;
    meanOut /= static_cast<double>(n);
    const double var = sumSq / static_cast<double>(n) - meanOut * meanOut;
    const double sd = var > 0 ? std::sqrt(var) : 0.0;
    if (sd > 0)
        for (float& v : out) v = static_cast<float>(v / sd);
    return out;
}

// Needs one positive period per envelope frame; a different length gives no beats.
std::vector<double> BeatTracker::beatFrames(const std::vector<float>& env, const std::vector<float>& period) const {
    const long long n = static_cast<long long>(env.size());
    std::vector<double> beats;
    if (n == 0 || period.size() != env.size()) return beats;
    // Light smoothing so that a beat a frame off its onset still collects it.
    std::vector<double> local(env.size());
    for (long long i = 0; i < n; ++i) {
        double s = env[i];
        int c = 1;
        if (i > 0) s += env[i - 1], ++c;
        if (i + 1 < n) s += env[i + 1], ++c;
        local[i] = s / c;
    }
    std::vector<double> score(env.size(), 0.0);
    std::vector<long long> previous(env.size(), -1);
    for (long long t = 0; t < n; ++t) {
        const double tau = period[t];
        // Earlier beats are sought from two periods back to half a period back: at t = 100 with a
        // period of 40, p runs from 20 to 79.
        const long long lo = std::max(0LL, static_cast<long long>(t - 2 * tau));
        const long long hi = static_cast<long long>(t - tau / 2);
        // Starting from 0 means an earlier beat is linked only if its score outweighs the penalty;
        // otherwise a new chain starts here with -1. At tightness 1000, an interval of 44 against
        // a period of 40 costs about 9.1.
        double best = 0;
        long long arg = -1;
        for (long long p = lo; p < hi; ++p) {
            const double d = std::log(static_cast<double>(t - p) / tau);
            const double s = score[p] - settings_.tightness * d * d;
            if (s > best) best = s, arg = p;
        }
        score[t] = local[t] + best;
        previous[t] = arg;
    }
    // The chain ends at the best score within the last period.
    const long long tailStart = std::max(0LL, n - static_cast<long long>(std::ceil(period[n - 1])));
    long long t = tailStart;
    for (long long i = tailStart; i < n; ++i)
        if (score[i] > score[t]) t = i;
    // Each pointer leads to an earlier frame and -1 ends the chain, so beats are collected last to
    // first and then reversed.
    for (; t >= 0; t = previous[t]) beats.push_back(static_cast<double>(t));
    std::reverse(beats.begin(), beats.end());
    return beats;
}

}  // namespace zantiro
