/*
 * Substitutes values into a pattern in one left-to-right pass, so braces inside an inserted value
 * are never expanded again.
 */
#include "localisation/FillIn.h"

#include <vector>

#include "localisation/NumberFormat.h"

namespace zantiro {

std::string FillIn(const std::string& pattern, std::initializer_list<std::string> values) {
    const NumberFormat numbers = NumberFormat::current();
    const std::vector<std::string> v(values);
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            // With two values, {3} vanishes from the output, while {0} and {10} do not match the
            // test and stay as written.
            if (n < v.size()) out += numbers.digits(v[n]);
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace zantiro
