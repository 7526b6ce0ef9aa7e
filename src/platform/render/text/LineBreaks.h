// Where a line of text may break, by each script's rules (ICU's line breaking: no break before
// closing punctuation, Thai broken between words found by its dictionary, and so on). Between
// Chinese or Japanese characters, where ICU allows a break after any ideograph, a break inside a
// word (道路, 歌曲) is dropped: ICU's dictionary word boundaries decide; a word wider than the
// line is still broken by the layout itself.
#pragma once

#include <string_view>
#include <vector>

namespace zantiro {

class LineBreaks {
public:
    // Indices i (0 < i < text.size()) where a new line may start, ascending.
    static std::vector<size_t> chances(std::u32string_view text);
};

}  // namespace zantiro
