/*
 * Turns log spectrum frames into per-frame beat and downbeat probabilities and one tempo
 * distribution for the clip, using constant weights compiled into the program. The constructor
 * fixes which spectrum bands feed each network input, input() applies that mapping to one frame,
 * and run() takes the frames laid end to end. run() is static and depends only on its arguments
 * and the weights. It normalises, applies the front convolution and the residual blocks, then
 * reads the outputs from the last hidden state. The array's shape is checked at compile time,
 * because later code finds each weight by pointer arithmetic alone.
 */
#include "platform/rhythm/BeatActivation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zantiro {

namespace {

// The trained weights, written by tools/beatnet/train.py: the shape first, then the input's
// normalisation, then each layer's weights as [tap][input channel][output channel] and biases.
constexpr float kWeights[] = {
#include "platform/rhythm/BeatActivationWeights.inc"
};

// Changing these limits moves the band edges, and with them what each trained weight, mean and
// scale is applied to.
constexpr double kLowestHz = 30.0;
constexpr double kHighestHz = 17000.0;
constexpr double kMinBandHz = 32.0;  // 1.5 FFT bins at 44.1 kHz

constexpr int kChannels = 16;
constexpr int kFrontTaps = 3;
constexpr int kTaps = 5;
constexpr int kBlocks = 10;
static_assert(kWeights[0] == 2.0f, "weights file format");
static_assert(kWeights[2] == kChannels && kWeights[3] == kFrontTaps && kWeights[4] == kTaps && kWeights[5] == kBlocks,
              "the weights were trained for another network shape");
constexpr int kInputs = static_cast<int>(kWeights[1]);
constexpr int kTempoBins = static_cast<int>(kWeights[6]);
constexpr double kTempoMinBpm = kWeights[7], kTempoMaxBpm = kWeights[8];
constexpr int kOutputs = 2 + kTempoBins;  // beat, downbeat, tempo bins
constexpr int kHeader = 9;
// The clip's tempo evidence is the mean of every kTempoStride-th frame's tempo distribution.
constexpr int kTempoStride = 4;
// The terms follow the order in the array: header, mean and scale per input, front layer, blocks,
// output layer; each layer is weights followed by biases.
constexpr size_t kExpected = kHeader + 2 * kInputs + (kFrontTaps * kInputs * kChannels + kChannels) +
                             kBlocks * (kTaps * kChannels * kChannels + kChannels) + (kChannels * kOutputs + kOutputs);
static_assert(sizeof(kWeights) / sizeof(float) == kExpected, "weights file size does not match its shape");

// Pointers into kWeights, owning nothing. Each initialiser builds on the members above it, so the
// declaration order must stay. block(kBlocks) is one past the last block, which is where the
// output layer begins.
struct Layout {
    const float* mean = kWeights + kHeader;
    const float* scale = mean + kInputs;
    const float* frontW = scale + kInputs;
    const float* frontB = frontW + kFrontTaps * kInputs * kChannels;
    const float* block(int l) const { return frontB + kChannels + l * (kTaps * kChannels * kChannels + kChannels); }
    const float* headW = block(kBlocks);
    const float* headB = headW + kChannels * kOutputs;
};

// out[t] = b + Σ_k W_k · in[t + (k - taps/2)·dilation], zero outside the clip; W_k is
// [input][output], so the innermost loop runs over the outputs and vectorises. Four frames at a
// time keep eight independent sums in flight instead of one chain of dependent ones.
template <int Inputs, int Taps>
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("arch=haswell", "default")))
#endif
void convolve(const float* in, long long frames, const float* w, const float* b, int dilation, float* out) {
    constexpr int kBlock = 4;
    // Stands in for a frame outside the clip, so the inner loops need no bounds test.
    static const float zeros[Inputs] = {};
    for (long long t0 = 0; t0 < frames; t0 += kBlock) {
        float acc[kBlock][kChannels];
        for (int j = 0; j < kBlock; ++j)
            for (int o = 0; o < kChannels; ++o) acc[j][o] = b[o];
        for (int k = 0; k < Taps; ++k) {
            const float* x[kBlock];
            for (int j = 0; j < kBlock; ++j) {
                // With five taps and dilation 4 the offsets are -8, -4, 0, 4 and 8 frames. Frames
                // already written to out are still read as neighbours of later ones, so in and out
                // must be different buffers.
                const long long s = t0 + j + static_cast<long long>(k - Taps / 2) * dilation;
                x[j] = s >= 0 && s < frames ? in + s * Inputs : zeros;
            }
            const float* wk = w + static_cast<long long>(k) * Inputs * kChannels;
            for (int i = 0; i < Inputs; ++i) {
                const float* wi = wk + i * kChannels;
                for (int j = 0; j < kBlock; ++j) {
                    const float v = x[j][i];
                    for (int o = 0; o < kChannels; ++o) acc[j][o] += v * wi[o];
                }
            }
        }
        // The last group may run past the clip: with 10 frames, the group starting at 8 computes
        // four rows and stores two.
        for (int j = 0; j < kBlock && t0 + j < frames; ++j)
            for (int o = 0; o < kChannels; ++o) out[(t0 + j) * kChannels + o] = acc[j][o];
    }
}

}  // namespace

std::vector<float> BeatActivation::inputBandEdgesHz() {
    std::vector<float> edges;
    double lo = kLowestHz;
    while (lo < kHighestHz) {
        // The fixed width wins while a semitone is narrower than 32 Hz: 30 gives 62, then 94, and
        // so on up to 542, where the semitone step takes over. The last edge is the first one at
        // or above kHighestHz.
        lo = std::max(lo * std::pow(2.0, 1.0 / 12.0), lo + kMinBandHz);
        edges.push_back(static_cast<float>(lo));
    }
    return edges;
}

int BeatActivation::inputBandCount() { return kInputs; }

std::vector<double> BeatActivation::tempoBinsBpm() {
    std::vector<double> bpm(kTempoBins);
    for (int k = 0; k < kTempoBins; ++k)
        bpm[k] = kTempoMinBpm * std::pow(kTempoMaxBpm / kTempoMinBpm, static_cast<double>(k) / (kTempoBins - 1));
    return bpm;
}

// Bands are half-open, so a centre lying exactly on an edge belongs to the upper band only. With
// no centres the member lists stay empty and input() writes zeros.
BeatActivation::BeatActivation(const std::vector<float>& centres) {
    const std::vector<float> edges = inputBandEdgesHz();
    members_.resize(kInputs);
    for (int k = 0; k < kInputs && k < static_cast<int>(edges.size()); ++k) {
        const double lo = k == 0 ? kLowestHz : edges[k - 1], hi = edges[k];
        for (int b = 0; b < static_cast<int>(centres.size()); ++b)
            if (centres[b] >= lo && centres[b] < hi) members_[k].push_back(b);
        // A band no spectrum band falls in (a narrow low band, or above a low sample rate's
        // range) takes the nearest spectrum band.
        if (members_[k].empty() && !centres.empty()) {
            // Nearness is measured as a frequency ratio from the band's geometric middle, about 43
            // Hz for 30 to 62 Hz. On a tie the lower index stays.
            const double mid = std::sqrt(lo * hi);
            int best = 0;
            for (int b = 1; b < static_cast<int>(centres.size()); ++b)
                if (std::abs(std::log(centres[b] / mid)) < std::abs(std::log(centres[best] / mid))) best = b;
            members_[k].push_back(best);
        }
    }
}

// bands needs one value per centre given to the constructor, and out needs room for kInputs
// values.
void BeatActivation::input(const float* bands, float* out) const {
    for (int k = 0; k < kInputs; ++k) {
        float sum = 0;
        for (int b : members_[k]) sum += bands[b];
        out[k] = members_[k].empty() ? 0.0f : sum / static_cast<float>(members_[k].size());
    }
}

// x is taken by value so it can be normalised in place. Too few values for the frame count, or no
// frames, gives an empty result; surplus values are ignored.
BeatActivation::Activation BeatActivation::run(std::vector<float> x, long long frames) {
    Activation a;
    if (frames <= 0 || static_cast<long long>(x.size()) < frames * kInputs) return a;
    const Layout L;
    for (long long t = 0; t < frames; ++t)
        for (int i = 0; i < kInputs; ++i) x[t * kInputs + i] = (x[t * kInputs + i] - L.mean[i]) * L.scale[i];
    std::vector<float> h(static_cast<size_t>(frames) * kChannels), y(h.size());
    convolve<kInputs, kFrontTaps>(x.data(), frames, L.frontW, L.frontB, 1, h.data());
    // The input is not needed after the front layer, so its memory is given up before the blocks
    // run.
    x.clear();
    x.shrink_to_fit();
    for (float& v : h) v = std::max(v, 0.0f);
    // Residual blocks, each seeing twice as far as the one before.
    for (int l = 0; l < kBlocks; ++l) {
        const float* w = L.block(l);
        // Dilations run from 1 to 512, so the blocks reach 2 · 1023 = 2046 frames each way, and
        // the front layer adds one more.
        convolve<kChannels, kTaps>(h.data(), frames, w, w + kTaps * kChannels * kChannels, 1 << l, y.data());
        for (size_t i = 0; i < h.size(); ++i) h[i] += std::max(y[i], 0.0f);
    }
    a.beat.resize(frames);
    a.downbeat.resize(frames);
    a.tempo.assign(kTempoBins, 0.0f);
    std::vector<double> tempoSum(kTempoBins, 0.0);
    long long tempoFrames = 0;
    for (long long t = 0; t < frames; ++t) {
        const float* v = h.data() + t * kChannels;
        const bool withTempo = t % kTempoStride == 0;
        // Tempo outputs are computed only on the sampled frames; on the others z holds just its
        // first two values and the rest must not be read.
        const int outputs = withTempo ? kOutputs : 2;
        float z[kOutputs];
        for (int o = 0; o < outputs; ++o) z[o] = L.headB[o];
        for (int i = 0; i < kChannels; ++i) {
            const float* w = L.headW + i * kOutputs;
            for (int o = 0; o < outputs; ++o) z[o] += v[i] * w[o];
        }
        a.beat[t] = 1.0f / (1.0f + std::exp(-z[0]));
        a.downbeat[t] = 1.0f / (1.0f + std::exp(-z[1]));
        if (!withTempo) continue;
        // Subtracting the largest value makes the biggest exponent 0, so the exponentials cannot
        // overflow and their sum is at least 1.
        const float top = *std::max_element(z + 2, z + kOutputs);
        double sum = 0;
        for (int k = 0; k < kTempoBins; ++k) sum += std::exp(static_cast<double>(z[2 + k] - top));
        for (int k = 0; k < kTempoBins; ++k) tempoSum[k] += std::exp(static_cast<double>(z[2 + k] - top)) / sum;
        ++tempoFrames;
    }
    // Each sampled frame added a distribution summing to 1, so dividing by their number keeps that
    // total; 10 frames sample 0, 4 and 8 and divide by 3.
    for (int k = 0; k < kTempoBins; ++k) a.tempo[k] = static_cast<float>(tempoSum[k] / std::max(1LL, tempoFrames));
    return a;
}

}  // namespace zantiro
