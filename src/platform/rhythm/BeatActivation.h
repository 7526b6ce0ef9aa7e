// Analysis stage 4: log band spectra → beat and downbeat activation, by a small learned network.
//
// The input is the log band spectrum pooled into fixed bands (at least 32 Hz wide, then a
// semitone wide from about 550 Hz up to 17 kHz), so the same weights serve any sample rate. The
// network is a temporal convolutional one: a convolution over three frames of all input bands,
// then dilated convolutions over time (each block sees twice as far as the one before, so the
// last hears many bars of context on both sides), and outputs per frame: how likely a beat and a
// downbeat fall on it, and how likely each tempo is there (the mean over the clip is the clip's
// tempo evidence). Its weights were trained on grooves and songs written by people
// (tools/beatnet) and are compiled in (BeatActivationWeights.inc).
#pragma once

#include <vector>

namespace zantiro {

class BeatActivation {
public:
    // Upper edges of the input bands, in Hz; the first band starts at kLowestHz.
    static std::vector<float> inputBandEdgesHz();
    static int inputBandCount();
    // The tempo of each bin of Activation::tempo, ascending (log-spaced).
    static std::vector<double> tempoBinsBpm();

    // Maps the spectrum's bands (by their centres) onto the input bands.
    explicit BeatActivation(const std::vector<float>& spectrumBandCentresHz);

    // One frame's network input from one frame of the log band spectrum.
    void input(const float* spectrumBands, float* out) const;

    struct Activation {
        std::vector<float> beat, downbeat;  // per frame, 0..1
        std::vector<float> tempo;           // per tempo bin, summing to 1 (empty for no frames)
    };
    // `inputs` holds frameCount × inputBandCount() values, frame after frame (taken, to spare a copy).
    static Activation run(std::vector<float> inputs, long long frameCount);

private:
    // Per input band: the spectrum bands it averages.
    std::vector<std::vector<int>> members_;
};

}  // namespace zantiro
