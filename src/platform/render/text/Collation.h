// Orders names as an operating system's list of languages does: each name in its own script,
// sorted by Unicode's root collation (Latin, then Cyrillic, Arabic, Thai, Hangul, kana, Han;
// accents after their letters). Backed by ICU.
#pragma once

#include <string>
#include <vector>

namespace zantiro {

class Collation {
public:
    // Indices of `names` in sorted order (stable for equal names).
    static std::vector<size_t> order(const std::vector<std::string>& names);
};

}  // namespace zantiro
