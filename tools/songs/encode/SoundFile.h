// Reading and writing whole sound files: WAV for listening checks, and decoding (libsndfile, the
// path the game's MP3 loading also honours for gapless length) to verify what was written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zantiro::songs {

struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved
    std::string error;           // set on failure

    long long frames() const { return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0; }
};

class SoundFile {
public:
    static DecodedSound read(const std::filesystem::path& file);
    static bool writeWav(const std::filesystem::path& file, const float* left, const float* right, size_t frames, int sampleRate,
                         std::string& error);
    // Writes through a temporary file and a rename, so a reader never sees half a file.
    static bool writeAtomically(const std::filesystem::path& file, const void* data, size_t size, std::string& error);
};

}  // namespace zantiro::songs
