// Decodes an audio file (MP3, FLAC, Ogg Vorbis, Opus, WAV) into a clip with its original length
// (encoder delay and padding removed where the file declares them). Never throws: a bad file
// gives an error text naming the file and the reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/audio/AudioClip.h"

namespace zantiro {

struct DecodeResult {
    ClipPtr clip;       // null on failure
    std::string error;  // "<name>: <reason>" on failure
    bool ok() const { return clip != nullptr; }
};

struct DecodeOptions {
    // Longest decode accepted, in samples (frames × channels): 30 minutes of stereo at 192 kHz.
    // Longer input fails instead of growing memory without bound.
    long long maxSamples = 30LL * 60 * 192000 * 2;
    // Called from the decoding thread with the share of the input read so far (0..1); returning
    // false abandons the decode (the result is an error "<name>: cancelled").
    std::function<bool(float)> progress;
};

class AudioDecoder {
public:
    // The clip and error texts are named after the file name (without its folder).
    static DecodeResult decodeFile(const std::filesystem::path& file, const DecodeOptions& options = {});
    // `name` is used for the clip's name and in error texts (a URL or file name).
    static DecodeResult decodeMemory(const void* data, size_t size, const std::string& name,
                                     const DecodeOptions& options = {});
};

}  // namespace zantiro
