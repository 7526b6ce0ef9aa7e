// The little Unicode knowledge text layout needs: UTF-8 decoding, the script of a code point
// (as far as choosing a font and a shaping script goes), marks, and line-break chances.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zantiro {

enum class Script : uint8_t { Common, Inherited, Latin, Greek, Cyrillic, Arabic, Thai, Han, Kana, Hangul };

class Unicode {
public:
    // Invalid bytes decode to U+FFFD, one per byte.
    static std::u32string decode(std::string_view utf8);
    static void append(std::string& out, char32_t cp);
    static std::string encode(std::u32string_view text);

    static Script scriptOf(char32_t cp);
    // Combining marks (including Thai vowel and tone marks): never start a line or a run.
    static bool isMark(char32_t cp);
    static bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }
    // Direction marks, embeddings and isolates (LRM, RLM, ALM, LRE..RLO, LRI..PDI): they steer the
    // bidi algorithm and draw nothing.
    static bool isBidiControl(char32_t cp) {
        return cp == 0x200E || cp == 0x200F || cp == 0x061C || (cp >= 0x202A && cp <= 0x202E) ||
               (cp >= 0x2066 && cp <= 0x2069);
    }
    // Ideographs and kana may break on either side, like spaces elsewhere.
    static bool breaksAround(char32_t cp);
    // The OpenType script tag HarfBuzz shapes a run with ("Latn", "Arab", ...).
    static const char* shapingTag(Script s);
};

}  // namespace zantiro
