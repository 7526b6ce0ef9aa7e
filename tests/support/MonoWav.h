// Small mono 16-bit WAV files built in memory, for tests that serve or store a song.
#pragma once

#include <cstdint>
#include <string>

namespace zantiro::test {

// `seconds` of audio at `rate`; sample(i) gives frame i's value.
template <class Sample>
std::string monoWav(double seconds, int rate, Sample sample) {
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::string out = "RIFF";
    auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&out](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 2), u16(2), u16(16);
    out += "data";
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(sample(i))));
    return out;
}

}  // namespace zantiro::test
