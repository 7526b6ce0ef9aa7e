/*
 * Adds a ping-pong echo of the mono send to both channels, using two delay lines that feed each
 * other through filters and start empty on each call.
 */
#include "songs/synth/StereoDelay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "songs/synth/SampleRate.h"
#include "songs/synth/Svf.h"

namespace zantiro::songs {

// At least one frame, since an empty line could not be indexed; the 0.8 limit keeps the echoes
// dying away.
StereoDelay::StereoDelay(double delaySeconds, float feedback)
    : delayFrames_(std::max<size_t>(1, static_cast<size_t>(std::lround(delaySeconds * kSampleRate)))), feedback_(std::clamp(feedback, 0.0f, 0.8f)) {}

void StereoDelay::process(const float* send, float* left, float* right, size_t frames, float level) const {
    std::vector<float> lineL(delayFrames_, 0.0f), lineR(delayFrames_, 0.0f);
    Svf toneL(4200, 0.7f), toneR(4200, 0.7f), cutL(250, 0.7f), cutR(250, 0.7f);
    size_t index = 0;
    for (size_t n = 0; n < frames; ++n) {
        float yL = lineL[index];
        float yR = lineR[index];
        // The send enters on the left; each repeat crosses to the other side.
        lineL[index] = cutL.high(toneL.low(send[n] + yR * feedback_));
        // No feedback factor here: the loss applies once per left-right round trip.
        lineR[index] = cutR.high(toneR.low(yL));
        if (++index == delayFrames_) index = 0;
        left[n] += yL * level;
        right[n] += yR * level;
    }
}

}  // namespace zantiro::songs
