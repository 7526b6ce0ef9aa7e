// Analysis stage 2: frame → log-compressed magnitudes in bands a quarter-tone wide.
//
// Hann window, real FFT, magnitudes summed by triangular filters on a logarithmic frequency
// axis (24 per octave, 30 Hz up to 17 kHz; low bands that would share an FFT bin are merged),
// then log(1 + gain × magnitude). The log makes a change of loudness count the same in a quiet
// passage as in a loud one; the +1 keeps near-silence near zero.
#pragma once

#include <memory>
#include <vector>

struct kiss_fftr_state;

namespace zantiro {

class LogBandSpectrum {
public:
    LogBandSpectrum(int frameSize, int sampleRate);
    ~LogBandSpectrum();
    LogBandSpectrum(const LogBandSpectrum&) = delete;
    LogBandSpectrum& operator=(const LogBandSpectrum&) = delete;

    int bandCount() const { return static_cast<int>(bands_.size()); }
    std::vector<float> bandCentresHz() const;
    // `frame` holds frameSize samples (it is not changed); writes bandCount() values.
    void compute(const float* frame, float* bandsOut);

private:
    struct Band {
        int firstBin;
        std::vector<float> weights;
        float centreHz;
    };

    int frameSize_;
    kiss_fftr_state* fft_ = nullptr;
    std::vector<float> window_;
    std::vector<float> windowed_;
    std::vector<float> spectrum_;  // interleaved re, im (kiss_fft_cpx)
    std::vector<float> magnitude_;
    std::vector<Band> bands_;
};

}  // namespace zantiro
