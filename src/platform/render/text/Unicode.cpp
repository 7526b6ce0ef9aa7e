/*
 * Converts text between UTF-8 and code points, and sorts code points into scripts by fixed range
 * tests. Decoding accepts any bytes and yields only valid code points, replacing what is
 * malformed, so its result can go straight to the encoder or the classifier. The script test asks
 * for marks first, and the line-break test is built on the script test, so a change to a range in
 * one shows up in the others. Nothing here keeps state between calls.
 */
#include "platform/render/text/Unicode.h"

namespace zantiro {

std::u32string Unicode::decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the sequence length: 0xE2 >> 4 is 14, so three bytes.
        // A stray continuation byte (0x80 to 0xBF) or a byte from 0xF8 up gets 0 and is rejected
        // below.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        // The length check comes before the loop so that a sequence cut off by the end of the
        // string is never read past it.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            else cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms and surrogates are as invalid as broken sequences.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        // Only one byte is skipped on failure, so decoding picks up again at the next valid lead
        // byte: E2 82 41 gives U+FFFD twice, then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
        } else {
            out.push_back(cp);
            i += static_cast<size_t>(len);
        }
    }
    return out;
}

// Expects a valid code point and does not check it. The lead byte carries the high bits and each
// later byte six more: U+20AC becomes E2 82 AC.
void Unicode::append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

std::string Unicode::encode(std::u32string_view text) {
    std::string out;
    // One byte per character is the least needed; the string grows for anything beyond ASCII.
    out.reserve(text.size());
    for (char32_t c : text) append(out, c);
    return out;
}

// Besides combining marks this accepts the zero-width joiners (U+200C, U+200D) and the variation
// selectors (U+FE00 to U+FE0F), which must likewise stay with the character before them.
bool Unicode::isMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x064B && c <= 0x065F) ||
           c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F);
}

Script Unicode::scriptOf(char32_t c) {
    // Must come first: Arabic and Thai marks such as U+064B and U+0E31 lie inside the script
    // ranges below and would otherwise be given that script.
    if (isMark(c)) return Script::Inherited;
    // Setting bit 0x20 folds capitals onto small letters, so one range test covers both.
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::Latin : Script::Common;
    // U+00D7 and U+00F7 are the multiplication and division signs in the middle of the letters;
    // they fall through to Common.
    if (c >= 0x00C0 && c <= 0x024F && c != 0xD7 && c != 0xF7) return Script::Latin;
    if (c >= 0x1E00 && c <= 0x1EFF) return Script::Latin;  // Vietnamese precomposed letters
    if (c >= 0x0370 && c <= 0x03FF) return Script::Greek;
    if (c >= 0x0400 && c <= 0x052F) return Script::Cyrillic;
    // The Arabic comma, semicolon, question mark and tatweel are left out and end as Common.
    if ((c >= 0x0600 && c <= 0x06FF && c != 0x060C && c != 0x061B && c != 0x061F && c != 0x0640) ||
        (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF))
        return Script::Arabic;
    if (c >= 0x0E00 && c <= 0x0E7F) return Script::Thai;
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF))
        return Script::Hangul;
    if ((c >= 0x3040 && c <= 0x30FF && c != 0x30FB && c != 0x30FC) || (c >= 0x31F0 && c <= 0x31FF) ||
        (c >= 0xFF66 && c <= 0xFF9F))
        return Script::Kana;
    if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3005 && c <= 0x3007) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF))
        return Script::Han;
    // Adds only U+0250 to U+02AF, as everything lower has already returned.
    if (c >= 0x0100 && c <= 0x02AF) return Script::Latin;
    return Script::Common;
}

bool Unicode::breaksAround(char32_t c) {
    Script s = scriptOf(c);
    return s == Script::Han || s == Script::Kana;
}

// Common and Inherited share the default tag. The strings are literals, so the pointers stay
// valid.
const char* Unicode::shapingTag(Script s) {
    switch (s) {
        case Script::Latin: return "Latn";
        case Script::Greek: return "Grek";
        case Script::Cyrillic: return "Cyrl";
        case Script::Arabic: return "Arab";
        case Script::Thai: return "Thai";
        case Script::Han: return "Hani";
        case Script::Kana: return "Kana";
        case Script::Hangul: return "Hang";
        default: return "Zyyy";
    }
}

}  // namespace zantiro
