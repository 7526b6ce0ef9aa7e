#pragma once

// Comparing and storing acoustic fingerprints, the same way on the device and on the board service,
// so a song the device calls the same is the same song on the boards.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zantiro {

// The share of equal bits (0..1) at the best alignment of a against b within ±maxShift items;
// 0 when no alignment overlaps by minOverlap items.
double fingerprintSimilarity(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int maxShift,
                             size_t minOverlap = 40);

// Eight lower-case hex digits per item; decoding anything else gives an empty print.
std::string encodeFingerprint(const std::vector<uint32_t>& print);
std::vector<uint32_t> decodeFingerprint(const std::string& text);

}  // namespace zantiro
