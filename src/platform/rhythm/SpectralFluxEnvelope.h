// Analysis stage 3: log band spectra → onset envelope (one value per frame).
//
// The envelope is the summed rise of each band against the frame lagFrames earlier, where that
// frame is first widened by a maximum over neighbouring bands: a partial that drifts by a band
// (vibrato, glides) then shows no rise, while a new note still does. Only rises count, so
// decays and releases leave the envelope at zero. The rise is also summed per register
// (bass, low-mid, high-mid, treble) for the beat tracker, which weighs registers equally so
// that the many treble bands do not outvote the bass.
#pragma once

#include <array>
#include <vector>

namespace zantiro {

class SpectralFluxEnvelope {
public:
    static constexpr int kRegisters = 4;
    struct Frame {
        float total = 0;
        std::array<float, kRegisters> registers{};
    };

    SpectralFluxEnvelope(const std::vector<float>& bandCentresHz, int lagFrames);

    // Takes the next frame's bands and returns its envelope values (0 for the first frames).
    Frame push(const float* bands);

private:
    int bandCount_;
    int lagFrames_;
    long long pushed_ = 0;
    std::vector<int> registerOf_;  // per band
    std::vector<float> widened_;   // lagFrames_ rows of band-widened past frames, ring buffer
};

}  // namespace zantiro
