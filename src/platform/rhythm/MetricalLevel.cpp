#include "platform/rhythm/MetricalLevel.h"

#include <algorithm>
#include <cmath>

namespace zantiro {

MetricalLevel::Evidence MetricalLevel::evidence(const std::vector<float>& env, double fps,
                                                const std::vector<double>& beats) const {
    Evidence e;
    const long long n = static_cast<long long>(env.size());
    const long long slack = std::max(1LL, std::llround(settings_.slackSeconds * fps));
    auto at = [&](double frame) {
        const long long c = std::llround(frame);
        float best = 0;
        for (long long i = std::max(0LL, c - slack); i <= std::min(n - 1, c + slack); ++i) best = std::max(best, env[i]);
        return static_cast<double>(best);
    };
    double on = 0, mid = 0, quarter = 0, q1 = 0, q3 = 0, t1 = 0, t2 = 0, even = 0, odd = 0, ta = 0, tb = 0;
    long long count = 0, evens = 0, odds = 0;
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        const double a = beats[i], span = beats[i + 1] - a;
        const double s = at(a);
        on += s;
        mid += at(a + span / 2);
        const double early = at(a + span / 4), late = at(a + 3 * span / 4);
        quarter += 0.5 * (early + late);
        q1 += early, q3 += late;
        const double first = at(a + span / 3), second = at(a + 2 * span / 3);
        // Three beats found as two: the accent sits at 2/3 after one beat and at 1/3 after the next.
        t1 += first, t2 += second;
        (i % 2 ? ta : tb) += first;
        (i % 2 ? tb : ta) += second;
        (i % 2 ? odd : even) += s;
        ++(i % 2 ? odds : evens);
        ++count;
    }
    if (count == 0) return e;
    e.onBeat = on / count;
    e.midpoint = mid / count;
    e.quarters = quarter / count;
    e.between = std::max({e.midpoint, q1 / count, q3 / count, t1 / count, t2 / count});
    e.evenBeats = evens ? even / evens : 0;
    e.oddBeats = odds ? odd / odds : 0;
    e.thirdsA = ta / count;
    e.thirdsB = tb / count;
    return e;
}

double MetricalLevel::factor(const Evidence& e, double bpm) const {
    if (e.onBeat <= 0 || bpm <= 0) return 1;
    const Settings& s = settings_;
    const double strong = std::max(e.evenBeats, e.oddBeats), weak = std::min(e.evenBeats, e.oddBeats);
    const double thirds = std::max(e.thirdsA, e.thirdsB), otherThirds = std::min(e.thirdsA, e.thirdsB);
    if (thirds > s.tripleRatio * e.onBeat && otherThirds < 0.6 * thirds && e.midpoint < 0.5 * thirds && bpm * 1.5 <= s.maxBpm)
        return 1.5;
    if (e.between < s.downMidpoints * e.onBeat && weak < s.downAlternation * strong && bpm / 2 >= s.minBpm) return 0.5;
    if (bpm * 2 > s.maxBpm) return 1;
    if (e.quarters > s.upQuarters * e.onBeat && e.midpoint > s.upMidpoints * e.onBeat) return 2;
    // A one-drop or half-time feel at a fast tempo: the backbeat between the found beats is weak,
    // but the chords strike the quarter points as hard as the beats (the off-beat skank).
    if (e.middleQuarters > s.chordQuarters) return 2;
    // Midpoints as strong as the beats leave the accents undecided: the level nearer the tempo
    // listeners tap most (in octaves) wins.
    if (e.midpoint > s.evenMidpoints * e.onBeat &&
        std::abs(std::log2(2 * bpm / s.tapBpm)) < std::abs(std::log2(bpm / s.tapBpm)))
        return 2;
    return 1;
}

}  // namespace zantiro
