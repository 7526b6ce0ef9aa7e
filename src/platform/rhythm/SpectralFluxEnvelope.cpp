/*
 * Turns a stream of band spectra into onset strengths by comparing each frame with a widened copy
 * of the frame lagFrames_ pushes earlier. The constructor fixes each band's register; push then
 * needs the frames in order, bandCount_ values apiece.
 */
#include "platform/rhythm/SpectralFluxEnvelope.h"

#include <algorithm>

namespace zantiro {

SpectralFluxEnvelope::SpectralFluxEnvelope(const std::vector<float>& bandCentresHz, int lagFrames)
    : bandCount_(static_cast<int>(bandCentresHz.size())), lagFrames_(std::max(1, lagFrames)),
      widened_(bandCentresHz.size() * static_cast<size_t>(std::max(1, lagFrames)), 0.0f) {
    // A centre equal to a top belongs to the register above it: 200 Hz gives register 1.
    constexpr float kRegisterTopsHz[kRegisters - 1] = {200.0f, 1000.0f, 4000.0f};
    for (float hz : bandCentresHz)
        registerOf_.push_back(static_cast<int>(std::upper_bound(kRegisterTopsHz, kRegisterTopsHz + kRegisters - 1, hz) -
                                               kRegisterTopsHz));
}

SpectralFluxEnvelope::Frame SpectralFluxEnvelope::push(const float* bands) {
    // This slot still holds the older frame, so it is read before being overwritten: with a lag of
    // 2, frame 5 uses row 1, written by frame 3.
    float* row = widened_.data() + (pushed_ % lagFrames_) * bandCount_;
    Frame out;
    if (pushed_ >= lagFrames_) {
        for (int b = 0; b < bandCount_; ++b) {
            const float rise = bands[b] - row[b];
            if (rise > 0) out.registers[registerOf_[b]] += rise;
        }
        for (float r : out.registers) out.total += r;
    }
    // This frame, widened, becomes the reference lagFrames_ frames from now.
    for (int b = 0; b < bandCount_; ++b) {
        float m = bands[b];
        if (b > 0) m = std::max(m, bands[b - 1]);
        if (b + 1 < bandCount_) m = std::max(m, bands[b + 1]);
        row[b] = m;
    }
    ++pushed_;
    return out;
}

}  // namespace zantiro
