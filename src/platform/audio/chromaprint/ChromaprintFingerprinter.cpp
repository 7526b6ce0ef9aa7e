/*
 * Turns the opening stretch of a clip into a raw fingerprint by feeding Chromaprint 16-bit
 * samples, asking the clip for up to 4096 more frames each round. Unusable audio, a library
 * failure or a stop by keepGoing gives an empty result.
 */
#include "platform/audio/chromaprint/ChromaprintFingerprinter.h"

#include <chromaprint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zantiro {

namespace {

struct ContextCloser {
    void operator()(ChromaprintContext* c) const { chromaprint_free(c); }
};

}  // namespace

std::vector<uint32_t> ChromaprintFingerprinter::fingerprint(const AudioClip& clip, const std::function<bool()>& keepGoing) {
    std::vector<uint32_t> out;
    if (clip.channels < 1 || clip.sampleRate <= 0 || clip.frames() <= 0) return out;
    std::unique_ptr<ChromaprintContext, ContextCloser> ctx(chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT));
    if (!ctx || !chromaprint_start(ctx.get(), clip.sampleRate, clip.channels)) return out;
    // At 44100 Hz the cap is 5292000 frames; a shorter clip is used whole.
    const long long frames = std::min<long long>(clip.frames(), static_cast<long long>(kSeconds * clip.sampleRate));
    std::vector<int16_t> pcm(4096 * static_cast<size_t>(clip.channels));
    for (long long at = 0; at < frames;) {
        if (keepGoing && !keepGoing()) return {};
        // A clip still streaming is printed as it decodes; a failed decode ends the print early.
        const long long ready = clip.awaitFrames(std::min<long long>(at + 4096, frames));
        if (ready <= at) break;
        const long long n = ready - at;
        const size_t count = static_cast<size_t>(n * clip.channels);
        const float* src = clip.sampleData() + at * clip.channels;
        // Clamping comes before scaling: 1.5 would become about 49150, beyond the 32767 an int16_t
        // holds.
        for (size_t i = 0; i < count; ++i)
            pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(src[i], -1.0f, 1.0f) * 32767.0f));
        // The size is in samples, not frames: 4096 stereo frames count as 8192.
        if (!chromaprint_feed(ctx.get(), pcm.data(), static_cast<int>(count))) return out;
        at += n;
    }
    if (!chromaprint_finish(ctx.get())) return out;
    uint32_t* raw = nullptr;
    int size = 0;
    if (chromaprint_get_raw_fingerprint(ctx.get(), &raw, &size) && raw && size > 0) out.assign(raw, raw + size);
    // The library allocated raw, so its own call must free it, once out holds the copy.
    if (raw) chromaprint_dealloc(raw);
    return out;
}

}  // namespace zantiro
