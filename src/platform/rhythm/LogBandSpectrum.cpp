#include "platform/rhythm/LogBandSpectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace zantiro {

namespace {

constexpr double kLowestHz = 30.0;
constexpr double kHighestHz = 17000.0;
constexpr double kBandsPerOctave = 24.0;
// Full scale maps to about 2^15 before the log, as for 16-bit sample values.
constexpr float kLogGain = 32768.0f;

// log(1 + x) for x >= 0 to about 1e-5, several times cheaper than std::log1p: the exponent of
// 1 + x gives the octave, a polynomial in the mantissa the rest. The envelope only compares
// these values, so the last digits do not matter.
inline float fastLog1p(float x) {
    const float y = 1.0f + x;
    std::uint32_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127;
    bits = (bits & 0x007fffffu) | 0x3f800000u;  // mantissa in [1, 2)
    float m;
    std::memcpy(&m, &bits, sizeof m);
    // log2(m) on [1, 2), minimax-style fit through t = m - 1.
    const float t = m - 1.0f;
    const float log2m =
        t * (1.4425449f + t * (-0.7181452f + t * (0.4575485f + t * (-0.2779042f + t * (0.1217970f + t * -0.0258411f)))));
    return (static_cast<float>(exponent) + log2m) * 0.69314718f;
}

}  // namespace

LogBandSpectrum::LogBandSpectrum(int frameSize, int sampleRate) : frameSize_(frameSize) {
    fft_ = kiss_fftr_alloc(frameSize, 0, nullptr, nullptr);
    window_.resize(frameSize);
    for (int i = 0; i < frameSize; ++i)
        window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / frameSize));
    windowed_.resize(frameSize);
    const int bins = frameSize / 2 + 1;
    spectrum_.resize(2 * bins);
    magnitude_.resize(bins);

    // Centre bins of the log-spaced bands; bands falling on the same bin are merged.
    const double binHz = static_cast<double>(sampleRate) / frameSize;
    const double top = std::min(kHighestHz, sampleRate * 0.5 - binHz);
    std::vector<int> centres;
    for (double f = kLowestHz; f <= top; f *= std::pow(2.0, 1.0 / kBandsPerOctave)) {
        int bin = static_cast<int>(std::lround(f / binHz));
        bin = std::clamp(bin, 1, bins - 2);
        if (centres.empty() || bin > centres.back()) centres.push_back(bin);
    }
    for (size_t i = 1; i + 1 < centres.size(); ++i) {
        const int lo = centres[i - 1], mid = centres[i], hi = centres[i + 1];
        Band band{lo + 1, {}, static_cast<float>(mid * binHz)};
        for (int b = lo + 1; b < hi; ++b) {
            float w = b <= mid ? static_cast<float>(b - lo) / (mid - lo)
                               : static_cast<float>(hi - b) / (hi - mid);
            band.weights.push_back(w);
        }
        bands_.push_back(std::move(band));
    }
}

std::vector<float> LogBandSpectrum::bandCentresHz() const {
    std::vector<float> hz;
    for (const Band& b : bands_) hz.push_back(b.centreHz);
    return hz;
}

LogBandSpectrum::~LogBandSpectrum() { kiss_fftr_free(fft_); }

void LogBandSpectrum::compute(const float* frame, float* bandsOut) {
    for (int i = 0; i < frameSize_; ++i) windowed_[i] = frame[i] * window_[i];
    auto* out = reinterpret_cast<kiss_fft_cpx*>(spectrum_.data());
    kiss_fftr(fft_, windowed_.data(), out);
    const int bins = static_cast<int>(magnitude_.size());
    for (int b = 0; b < bins; ++b)
        magnitude_[b] = std::sqrt(out[b].r * out[b].r + out[b].i * out[b].i);
    for (size_t k = 0; k < bands_.size(); ++k) {
        const Band& band = bands_[k];
        const float* m = magnitude_.data() + band.firstBin;
        float sum = 0;
        for (size_t j = 0; j < band.weights.size(); ++j) sum += band.weights[j] * m[j];
        bandsOut[k] = fastLog1p(kLogGain * sum);
    }
}

}  // namespace zantiro
