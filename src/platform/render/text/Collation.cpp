/*
 * Sorts indices instead of the names themselves, so the caller can apply the order to parallel
 * data. If ICU gives no collator, the names are compared byte by byte, and the result is still a
 * full permutation.
 */
#include "platform/render/text/Collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace zantiro {

std::vector<size_t> Collation::order(const std::vector<std::string>& names) {
    std::vector<size_t> idx(names.size());
    std::iota(idx.begin(), idx.end(), size_t{0});
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), err));
    if (U_FAILURE(err) || !collator) {
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
        return idx;
    }
    // Converted once up front, since the sort compares each name several times.
    std::vector<icu::UnicodeString> u;
    u.reserve(names.size());
    for (const std::string& n : names) u.push_back(icu::UnicodeString::fromUTF8(n));
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        UErrorCode e = U_ZERO_ERROR;
        return collator->compare(u[a], u[b], e) == UCOL_LESS;
    });
    return idx;
}

}  // namespace zantiro
