/*
 * Estimates the beat period of every envelope frame. periodFrames cuts the envelope into
 * overlapping windows and has scoreTempos rate the gridBpm tempos in each, from an autocorrelation
 * computed by FFT. It then finds the cheapest tempo path through all windows and interpolates that
 * path back to frames. Scores, path and grid share one index j, so the grid must be the same
 * throughout a call.
 */
#include "platform/rhythm/TempoTracker.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>

namespace zantiro {

namespace {

// FFT plans of one size, kept per thread: every window of a song has the same length.
struct FftPlans {
    int size = 0;
    kiss_fftr_cfg forward = nullptr, inverse = nullptr;
    ~FftPlans() { release(); }
    void release() {
        kiss_fftr_free(forward);
        kiss_fftr_free(inverse);
        forward = inverse = nullptr;
    }
    // The plans only fit the length they were made for, so a new length frees both and makes them
    // again, while a repeated length costs nothing.
    void ensure(int n) {
        if (n == size) return;
        release();
        forward = kiss_fftr_alloc(n, 0, nullptr, nullptr);
        inverse = kiss_fftr_alloc(n, 1, nullptr, nullptr);
        size = n;
    }
};

// Unbiased autocorrelation for lags 0..maxLag, through the power spectrum.
std::vector<double> autocorrelation(const float* x, long long n, long long maxLag) {
    // Padding to at least twice n keeps the circular correlation from wrapping the end of the
    // window onto its start; n = 100 gives 256.
    int nfft = 64;
    while (nfft < 2 * n) nfft *= 2;
    thread_local FftPlans plans;
    plans.ensure(nfft);
    std::vector<float> buf(nfft, 0.0f);
    std::copy(x, x + n, buf.begin());
    std::vector<kiss_fft_cpx> spectrum(nfft / 2 + 1);
    kiss_fftr(plans.forward, buf.data(), spectrum.data());
    for (kiss_fft_cpx& c : spectrum) c = {c.r * c.r + c.i * c.i, 0.0f};
    kiss_fftri(plans.inverse, spectrum.data(), buf.data());
    std::vector<double> a(static_cast<size_t>(maxLag + 1), 0.0);
    // The inverse transform is unscaled, so nfft is divided out. Dividing by n - lag, the number
    // of overlapping products, keeps long lags from scoring low merely for having fewer terms.
    // Lags from n on stay zero.
    for (long long lag = 0; lag <= maxLag && lag < n; ++lag)
        a[lag] = buf[lag] / static_cast<double>(nfft) / static_cast<double>(n - lag);
    return a;
}

double peakNear(const std::vector<double>& a, double lag, double tolerance) {
    const long long last = static_cast<long long>(a.size()) - 1;
    const long long lo = std::max<long long>(1, static_cast<long long>(std::floor(lag * (1 - tolerance))));
    const long long hi = std::min<long long>(last, static_cast<long long>(std::ceil(lag * (1 + tolerance))));
    double best = 0;
    for (long long i = lo; i <= hi; ++i) best = std::max(best, a[i]);
    return best;
}

}  // namespace

// Neighbouring tempos differ by a constant ratio, about 0.6 % with the default settings. The
// single step penalty in periodFrames depends on this even spacing.
std::vector<double> TempoTracker::gridBpm() const {
    std::vector<double> bpm(settings_.gridSize);
    const double lo = std::log(settings_.minBpm), hi = std::log(settings_.maxBpm);
    for (int j = 0; j < settings_.gridSize; ++j)
        bpm[j] = std::exp(lo + (hi - lo) * j / std::max(1, settings_.gridSize - 1));
    return bpm;
}

std::vector<double> TempoTracker::scoreTempos(const float* env, long long count, double frameRateHz) const {
    const std::vector<double> bpm = gridBpm();
    std::vector<double> score(bpm.size(), 0.0);
    // The slowest tempo at its highest multiple sets the reach: 40 bpm at 100 frames per second is
    // 150 frames, so four multiples need 600. The margin leaves room for the peak search.
    const double longestLag = 60.0 * frameRateHz / settings_.minBpm * settings_.multiples;
    const long long maxLag = std::min<long long>(count - 1, static_cast<long long>(std::ceil(longestLag * 1.02)) + 1);
    if (maxLag < 2) return score;
    const std::vector<double> a = autocorrelation(env, count, maxLag);
    for (size_t j = 0; j < bpm.size(); ++j) {
        const double lag = 60.0 * frameRateHz / bpm[j];
        double s = 0;
        for (int k = 1; k <= settings_.multiples; ++k)
            if (k * lag < static_cast<double>(maxLag)) s += peakNear(a, k * lag, settings_.lagTolerance);
        // Multiples beyond the available lags add nothing but still count in the divisor, so a
        // slow tempo in a short window scores lower.
        s /= settings_.multiples;
        // The prior weight is 1 at priorBpm and falls evenly on both sides: with the defaults, 240
        // bpm and 60 bpm both get about 0.8.
        const double octaves = std::log2(bpm[j] / settings_.priorBpm) / settings_.priorOctaves;
        score[j] = s * std::exp(-0.5 * octaves * octaves);
    }
    return score;
}

std::vector<float> TempoTracker::periodFrames(const std::vector<float>& env, double frameRateHz) const {
    const long long n = static_cast<long long>(env.size());
    std::vector<float> period(env.size(), 0.0f);
    if (n == 0) return period;
    const long long win = std::max<long long>(1, std::llround(settings_.windowSeconds * frameRateHz));
    // A hop of at least one frame guarantees that the loop over the centres advances.
    const long long hop = std::max<long long>(1, std::llround(settings_.hopSeconds * frameRateHz));
    const std::vector<double> bpm = gridBpm();
    const size_t g = bpm.size();

    std::vector<long long> centres;
    // Centres stop half a window before the end, but frame 0 is a centre even for a very short
    // envelope, so logScore[0] and path.back() below exist.
    for (long long c = 0; c < std::max<long long>(1, n - win / 2); c += hop) centres.push_back(c);

    // Log-scores per window, each normalised to its best tempo so that loud and quiet
    // stretches weigh alike in the path.
    std::vector<std::vector<double>> logScore;
    for (long long c : centres) {
        // Near either edge the window is shifted instead of cut, so it keeps its full length
        // unless the envelope itself is shorter.
        long long b = std::min(n, std::max<long long>(0, c - win / 2) + win);
        long long a = std::max<long long>(0, b - win);
        std::vector<double> s = scoreTempos(env.data() + a, b - a, frameRateHz);
        const double top = *std::max_element(s.begin(), s.end());
        // The small floor keeps the logarithm finite. A window without any peak gives all tempos
        // the same score, so only its neighbours and the step penalty decide its tempo.
        for (double& v : s) v = std::log((top > 0 ? v / top : 0.0) + 1e-3);
        logScore.push_back(std::move(s));
    }

    // Viterbi over the windows. The grid is uniform in log tempo, so the best predecessor under
    // a penalty linear in the octave distance comes from one forward and one backward sweep.
    const double stepPenalty =
        settings_.changePenaltyPerOctave * (g > 1 ? std::log2(bpm[1] / bpm[0]) : 0.0);
    // total[j] is the score of the best path ending at tempo j in the current window, and
    // from[w][j] remembers the tempo that path had one window earlier.
    std::vector<double> total = logScore[0], best(g);
    std::vector<int> arg(g);
    std::vector<std::vector<int>> from(centres.size(), std::vector<int>(g, 0));
    for (size_t w = 1; w < centres.size(); ++w) {
        for (size_t j = 0; j < g; ++j) {
            best[j] = total[j];
            arg[j] = static_cast<int>(j);
            if (j > 0 && best[j - 1] - stepPenalty > best[j]) best[j] = best[j - 1] - stepPenalty, arg[j] = arg[j - 1];
        }
        // This sweep continues on the results of the forward one, so best[j] ends up covering
        // predecessors on both sides. The strict comparison means a tie does not move the tempo.
        for (size_t j = g - 1; j-- > 0;)
            if (best[j + 1] - stepPenalty > best[j]) best[j] = best[j + 1] - stepPenalty, arg[j] = arg[j + 1];
        for (size_t j = 0; j < g; ++j) {
            total[j] = best[j] + logScore[w][j];
            from[w][j] = arg[j];
        }
    }
    std::vector<int> path(centres.size());
    path.back() = static_cast<int>(std::max_element(total.begin(), total.end()) - total.begin());
    // The best final tempo is known only after the last window, so the path is read backwards
    // through the stored predecessors.
    for (size_t w = centres.size() - 1; w > 0; --w) path[w - 1] = from[w][path[w]];

    // Period per frame, interpolated between window centres.
    auto periodAt = [&](size_t w) { return static_cast<float>(60.0 * frameRateHz / bpm[path[w]]); };
    size_t w = 0;
    for (long long t = 0; t < n; ++t) {
        while (w + 1 < centres.size() && centres[w + 1] <= t) ++w;
        // Outside the range of the centres the nearest window's period is held, as there is no
        // second value to interpolate with.
        if (t <= centres[0] || w + 1 >= centres.size()) {
            period[t] = periodAt(t <= centres[0] ? 0 : w);
        } else {
            // A quarter of the way from a period of 50 frames to one of 60, f is 0.25 and the
            // result is 52.5.
            const double f = static_cast<double>(t - centres[w]) / static_cast<double>(centres[w + 1] - centres[w]);
            period[t] = static_cast<float>(periodAt(w) * (1 - f) + periodAt(w + 1) * f);
        }
    }
    return period;
}

}  // namespace zantiro
