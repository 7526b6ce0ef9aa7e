// MP3 encoding with LAME: constant bit rate with the Info/LAME header, which records the encoder
// delay and padding so decoders give back exactly the samples that went in (gapless).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zantiro::songs {

struct Mp3Tags {
    std::string title;
    std::string artist;
    std::string album;
    int track = 0;
};

class Mp3Encoder {
public:
    static constexpr int kBitrateKbps = 160;

    // The whole file (ID3v2 tag, Info frame, audio); empty with `error` set on failure.
    static std::vector<uint8_t> encode(const float* left, const float* right, size_t frames, int sampleRate, const Mp3Tags& tags,
                                       std::string& error);
};

}  // namespace zantiro::songs
