/*
 * Scores how alike two fingerprints are by counting differing bits over a range of alignments, and
 * turns fingerprints into hex text and back. Items have a fixed width and no separator, which lets
 * the decoder cut the text at every eighth character.
 */
#include "platform/audio/FingerprintMatch.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace zantiro {

double fingerprintSimilarity(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int maxShift,
                             size_t minOverlap) {
    double best = 0;
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        // A positive shift skips the start of a, a negative one the start of b: shift 2 pairs a[2]
        // with b[0].
        const size_t ia = shift > 0 ? static_cast<size_t>(shift) : 0, ib = shift < 0 ? static_cast<size_t>(-shift) : 0;
        if (ia >= a.size() || ib >= b.size()) continue;
        const size_t n = std::min(a.size() - ia, b.size() - ib);
        if (n < minOverlap) continue;
        long long differing = 0;
        for (size_t i = 0; i < n; ++i) differing += std::popcount(a[ia + i] ^ b[ib + i]);
        // Each item has 32 bits: 40 items with 320 differing bits score 1 - 320/1280 = 0.75.
        best = std::max(best, 1.0 - static_cast<double>(differing) / (32.0 * static_cast<double>(n)));
    }
    return best;
}

std::string encodeFingerprint(const std::vector<uint32_t>& print) {
    std::string out;
    out.reserve(print.size() * 8);
    char buf[9];
    for (uint32_t v : print) {
        // Zero padding keeps the width: 10 becomes 0000000a.
        std::snprintf(buf, sizeof buf, "%08x", v);
        out += buf;
    }
    return out;
}

std::vector<uint32_t> decodeFingerprint(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size() / 8);
    for (size_t i = 0; i + 8 <= text.size(); i += 8) {
        uint32_t v = 0;
        for (size_t k = 0; k < 8; ++k) {
            const char c = text[i + k];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return {};  // not ours: no fingerprint
            v = v << 4 | static_cast<uint32_t>(d);
        }
        out.push_back(v);
    }
    return out;
}

}  // namespace zantiro
