/*
 * Maps case through ICU strings, always with the root locale, so the result does not depend on the
 * user's language settings.
 */
#include "platform/render/text/TextCase.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace zantiro {

namespace {

std::string utf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace

std::string CaseMapping::apply(const std::string& s, TextCase c) {
    switch (c) {
        case TextCase::Upper: return upper(s);
        case TextCase::Capitalised: return capitalised(s);
        default: return s;
    }
}

std::string CaseMapping::upper(const std::string& s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    return utf8(u.toUpper(icu::Locale::getRoot()));
}

std::string CaseMapping::lower(const std::string& s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    return utf8(u.toLower(icu::Locale::getRoot()));
}

// Walks by code point up to the first cased one and rebuilds the string around it. For «zvuk», the
// quote has no case and is skipped, head becomes "«Z" and rest is "vuk»". Text with no cased
// letter comes back as it was.
std::string CaseMapping::capitalised(const std::string& s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
        const UChar32 c = u.char32At(i);
        if (!u_hasBinaryProperty(c, UCHAR_CASED)) continue;
        const int32_t next = u.moveIndex32(i, 1);
        icu::UnicodeString head(u, 0, i), rest(u, next);
        // Title case differs from upper case for digraph letters such as ǆ, which becomes ǅ, not
        // Ǆ.
        head.append(u_totitle(c));
        return utf8(head.append(rest));
    }
    return s;
}

}  // namespace zantiro
