// Decodes an audio file (MP3, FLAC, Ogg Vorbis, Opus, WAV) into a clip with its original length
// (encoder delay and padding removed where the file declares them). Never throws: a bad file
// gives an error text naming the file and the reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"

namespace zantiro {

struct DecodeResult {
    ClipPtr clip;       // null on failure
    std::string error;  // "<name>: <reason>" on failure
    bool ok() const { return clip != nullptr; }
};

class AudioDecoder {
public:
    static DecodeResult decodeFile(const std::filesystem::path& file);
    // `name` is used for the clip's name and in error texts (a URL or file name).
    static DecodeResult decodeMemory(const void* data, size_t size, const std::string& name);
};

}  // namespace zantiro
