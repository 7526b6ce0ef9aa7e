// A decoded sound: interleaved float samples in -1..1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zantiro {

struct AudioClip {
    std::string name;
    int channels = 1;
    int sampleRate = 44100;
    std::vector<float> samples;  // interleaved, frames × channels
    // An imported song's file: its title and artist as its tags give them ("" when untagged),
    // the SHA-256 of its bytes, and its acoustic fingerprint (empty when not computed).
    std::string title, artist;
    std::string sourceDigest;
    std::vector<uint32_t> fingerprint;

    long long frames() const { return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0; }
    double lengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace zantiro
