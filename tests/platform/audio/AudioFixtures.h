// Test audio made at run time: tones written with libsndfile or encoded with LAME, and temp dirs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zantiro::test {

// Interleaved tone, a different frequency per channel, peak 0.5.
std::vector<float> tone(long long frames, int channels, int sampleRate);

// Encodes with libsndfile (format is SF_FORMAT_* major | subtype) into bytes.
std::vector<unsigned char> encodeSndfile(const std::vector<float>& samples, int channels, int sampleRate, int format);

// Encodes with LAME at `kbps` (CBR), with the Xing/LAME header (encoder delay and padding) when
// `gaplessHeader`.
std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int channels, int sampleRate, int kbps = 128,
                                     bool gaplessHeader = true);

// RIFF/WAVE files whose LIST chunk holds records with sizes that point backwards: libsndfile
// (1.2) walks them for ever inside sf_open without reading anything. Variants of riff size,
// format, LIST size, record count and backward step; every one of them hung the library.
std::vector<std::vector<unsigned char>> listChunkHangCorpus();

// A fresh directory under the system temp dir, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace zantiro::test
