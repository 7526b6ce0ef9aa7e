/*
 * Mixes a clip's interleaved samples down to mono on demand, holding only a reference, so the clip
 * must outlive this object. Frames and power measurements both go through readSamples and share
 * its zero padding and its wait for the decoder.
 */
#include "platform/rhythm/MonoFrames.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zantiro {

MonoFrames::MonoFrames(const AudioClip& clip, int frameSize, int hopSamples)
    : clip_(clip), frameSize_(frameSize), hopSamples_(std::max(1, hopSamples)) {
    const long long n = clip.frames();
    // Rounding up plus one puts the last centre at or past the end: 1000 samples at hop 441 give 4
    // frames, the last on 1323.
    frameCount_ = n > 0 ? (n + hopSamples_ - 1) / hopSamples_ + 1 : 0;
}

void MonoFrames::read(long long index, float* out) const {
    readSamples(index * hopSamples_ - frameSize_ / 2, frameSize_, out);
}

void MonoFrames::readSamples(long long first, long long count, float* out) const {
    const long long total = clip_.frames();
    // Output before lo and from hi on is padding: first = -100 gives lo = 100.
    const long long lo = std::clamp<long long>(-first, 0, count);
    long long hi = std::clamp<long long>(total - first, lo, count);
    // A clip still streaming is read once the decoder has got there (silent past a failed end).
    if (hi > lo) hi = std::clamp<long long>(clip_.awaitFrames(first + hi) - first, lo, hi);
    std::fill(out, out + lo, 0.0f);
    std::fill(out + hi, out + count, 0.0f);
    const int ch = clip_.channels;
    const float* src = clip_.sampleData();
    if (ch == 1) {
        std::copy(src + first + lo, src + first + hi, out + lo);
        return;
    }
    const float scale = 1.0f / static_cast<float>(ch);
    for (long long i = lo; i < hi; ++i) {
        const float* f = src + (first + i) * ch;
        float sum = 0;
        for (int c = 0; c < ch; ++c) sum += f[c];
        out[i] = sum * scale;
    }
}

double MonoFrames::meanPower(double startSeconds, double endSeconds) const {
    const long long a = std::llround(startSeconds * clip_.sampleRate);
    // At least one sample, so an empty span cannot divide by zero; padding counts too, lowering
    // the mean at the clip's edges.
    const long long n = std::max<long long>(1, std::llround(endSeconds * clip_.sampleRate) - a);
    std::vector<float> buf(static_cast<size_t>(n));
    readSamples(a, n, buf.data());
    double sum = 0;
    for (float v : buf) sum += static_cast<double>(v) * v;
    return sum / static_cast<double>(n);
}

}  // namespace zantiro
