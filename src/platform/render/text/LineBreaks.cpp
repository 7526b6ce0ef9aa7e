/*
 * Finds line break positions by walking ICU's line iterator over a UTF-16 copy of the text and
 * mapping its offsets back to character indices. A second iterator marks word boundaries, which
 * veto breaks between two ideographs. Both iterators are kept between calls, so each call sets its
 * own text before walking them.
 */
#include "platform/render/text/LineBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/render/text/Unicode.h"

namespace zantiro {

namespace {

// Iterators are costly to make and cheap to reuse; text layout runs on one thread.
icu::BreakIterator* iterator(bool words) {
    static std::unique_ptr<icu::BreakIterator> line, word;
    std::unique_ptr<icu::BreakIterator>& it = words ? word : line;
    if (!it) {
        UErrorCode err = U_ZERO_ERROR;
        it.reset(words ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), err)
                       : icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), err));
        // A failed creation leaves the slot empty: the caller gets null and the next call tries
        // again. The static pointer keeps ownership.
        if (U_FAILURE(err)) it.reset();
    }
    return it.get();
}

bool ideographic(char32_t c) {
    const Script s = Unicode::scriptOf(c);
    return s == Script::Han || s == Script::Kana;
}

}  // namespace

std::vector<size_t> LineBreaks::chances(std::u32string_view text) {
    std::vector<size_t> out;
    if (text.size() < 2) return out;
    icu::UnicodeString u;
    std::vector<int32_t> toChar;  // UTF-16 offset -> character index (-1 inside a pair)
    for (size_t i = 0; i < text.size(); ++i) {
        // Characters beyond the BMP take two UTF-16 units. For a, an emoji and b the offsets are
        // 0, 1 and 3, so the table ends as 0, 1, -1, 2, 3, the last entry being the end of the
        // text.
        toChar.resize(static_cast<size_t>(u.length()) + 1, -1);
        toChar[static_cast<size_t>(u.length())] = static_cast<int32_t>(i);
        u.append(static_cast<UChar32>(text[i]));
    }
    toChar.resize(static_cast<size_t>(u.length()) + 1, -1);
    toChar[static_cast<size_t>(u.length())] = static_cast<int32_t>(text.size());

    icu::BreakIterator* line = iterator(false);
    icu::BreakIterator* word = iterator(true);
    if (!line) {
        // No ICU data: spaces and ideographs only.
        for (size_t i = 1; i < text.size(); ++i)
            if ((Unicode::isSpace(text[i - 1]) && !Unicode::isSpace(text[i])) || Unicode::breaksAround(text[i]))
                out.push_back(i);
        return out;
    }
    // Starts all true, so without a word iterator no break is vetoed.
    std::vector<bool> wordBoundary(text.size() + 1, true);
    if (word) {
        std::fill(wordBoundary.begin(), wordBoundary.end(), false);
        word->setText(u);
        for (int32_t p = word->first(); p != icu::BreakIterator::DONE; p = word->next())
            if (p >= 0 && p < static_cast<int32_t>(toChar.size()) && toChar[static_cast<size_t>(p)] >= 0)
                wordBoundary[static_cast<size_t>(toChar[static_cast<size_t>(p)])] = true;
    }
    line->setText(u);
    for (int32_t p = line->first(); p != icu::BreakIterator::DONE; p = line->next()) {
        // Drops the start and end of the text, which are no break chances, and offsets inside a
        // surrogate pair.
        if (p <= 0 || p >= u.length() || toChar[static_cast<size_t>(p)] < 0) continue;
        const size_t i = static_cast<size_t>(toChar[static_cast<size_t>(p)]);
        if (ideographic(text[i - 1]) && ideographic(text[i]) && !wordBoundary[i]) continue;
        out.push_back(i);
    }
    return out;
}

}  // namespace zantiro
