/*
 * Turns arbitrary bytes into text a label can show. validUtf8 comes first, because elideMiddle
 * counts code points by their lead bytes and relies on valid input.
 */
#include "import/DisplayText.h"

#include <vector>

namespace zantiro {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t sequenceLength(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (n == 1) return 1;
    // Overlong forms, surrogates and code points past U+10FFFF are invalid too.
    unsigned cp = c & (0x7F >> n);
    // Each further byte adds six bits: for C3 A9 the lead gives 3, and 3 * 64 + 41 = 233, U+00E9.
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

}  // namespace

std::string validUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        size_t n = sequenceLength(bytes, i);
        if (n == 0) {
            // One replacement character per bad byte, and only that byte is skipped, so a valid
            // sequence right after it is kept.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

std::string elideMiddle(const std::string& utf8, int maxChars) {
    // With a limit of 2, tail would be 0 and starts[count] would be read past the end.
    if (maxChars < 3) maxChars = 3;
    std::vector<size_t> starts;  // byte offset of each code point
    for (size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
    const size_t count = starts.size(), limit = static_cast<size_t>(maxChars);
    if (count <= limit) return utf8;
    const size_t keep = limit - 1;  // the ellipsis takes one place
    // For 20 characters and a limit of 10, head is 5 and tail 4, which with the ellipsis makes 10.
    const size_t head = (keep + 1) / 2, tail = keep - head;
    return utf8.substr(0, starts[head]) + "\xE2\x80\xA6" + utf8.substr(starts[count - tail]);
}

}  // namespace zantiro
