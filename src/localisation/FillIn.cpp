/*
 * Puts values into a pattern at the markers {1} to {9}, passing each value through LocalDigits()
 * for the stored language; digits in the pattern itself stay as written.
 */
#include "localisation/FillIn.h"

#include <vector>

#include "core/Platform.h"

namespace zantiro {

namespace {
constexpr int kPersian = 14;
}

std::string LocalDigits(const std::string& s, int language) {
    if (language != kPersian) return s;
    std::string out;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            // U+06F0 + d in UTF-8: DB B0..B9
            out += '\xDB';
            // For '7' this gives B7, and DB B7 is U+06F7.
            out += static_cast<char>(0xB0 + (c - '0'));
        } else {
            // Bytes of multi-byte UTF-8 characters are all above '9', so they pass through whole.
            out += c;
        }
    }
    return out;
}

std::string FillIn(const std::string& pattern, std::initializer_list<std::string> values) {
    const int language = Prefs().GetInt("WhichLanguage", 0);
    const std::vector<std::string> v(values);
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            // A marker without a value disappears: {3} with two values leaves nothing.
            if (n < v.size()) out += LocalDigits(v[n], language);
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace zantiro
