// Any bytes must decode to a clip or an error: no crash, hang or unbounded allocation.
#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zantiro::DecodeOptions options;
    // The fuzzer's inputs are small; a cap well above what they can honestly expand to keeps a
    // length bug from hiding behind the real (much larger) limit.
    options.maxSamples = 64LL * 1024 * 1024;
    zantiro::DecodeResult r = zantiro::AudioDecoder::decodeMemory(data, size, "fuzz", options);
    if (r.ok() && (r.clip->channels < 1 || r.clip->sampleRate < 1 || r.clip->samples.size() % static_cast<size_t>(r.clip->channels) != 0))
        __builtin_trap();
    if (!r.ok() && r.error.rfind("fuzz: ", 0) != 0) __builtin_trap();
    return 0;
}
