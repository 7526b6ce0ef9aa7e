// Line-break chances by script rules and case as a display style.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/text/LineBreaks.h"
#include "platform/render/text/TextCase.h"
#include "platform/render/text/Unicode.h"

namespace zantiro {
namespace {

bool breaksAt(const std::vector<size_t>& chances, size_t i) {
    return std::find(chances.begin(), chances.end(), i) != chances.end();
}

TEST(LineBreaks, KeepWordsWholeInEveryScript) {
    struct Case {
        const char* text;
        std::vector<size_t> allowed, forbidden;  // character indices where a line would start
    } cases[] = {
        {"NO THANKS!", {3}, {1, 2, 4, 9}},
        // 道路 and 音楽 are words: no break inside them, though ICU allows one after any ideograph.
        {"道路が耳に届く音楽と合う", {2}, {1, 8}},
        {"道路就会与你耳中的音乐对齐", {}, {1, 10}},
        // Thai has no spaces: breaks come from the dictionary (ถนน|จะ|ตรง|กับ|เพลง).
        {"ถนนจะตรงกับเพลง", {3, 5}, {1, 2, 4, 12, 13}},
        // No line starts with a closing mark.
        {"Touchez !", {}, {8}},
    };
    for (const Case& c : cases) {
        const std::vector<size_t> chances = LineBreaks::chances(Unicode::decode(c.text));
        for (size_t i : c.allowed) EXPECT_TRUE(breaksAt(chances, i)) << c.text << " may break before " << i;
        for (size_t i : c.forbidden) EXPECT_FALSE(breaksAt(chances, i)) << c.text << " must not break before " << i;
    }
}

TEST(CaseMapping, CapitalsAndCapitalisedCaptionsInEveryCasedScript) {
    struct Case {
        const char* text;
        TextCase style;
        const char* shown;
    } cases[] = {
        {"zvuk", TextCase::Capitalised, "Zvuk"},   {"звук", TextCase::Capitalised, "Звук"},
        {"âm thanh", TextCase::Capitalised, "Âm thanh"}, {"language", TextCase::AsWritten, "language"},
        {"načítání", TextCase::Upper, "NAČÍTÁNÍ"}, {"загрузка", TextCase::Upper, "ЗАГРУЗКА"},
        {"Straße", TextCase::Upper, "STRASSE"},   {"صدا", TextCase::Upper, "صدا"},
        {"読み込み中", TextCase::Capitalised, "読み込み中"}, {"{1} ms", TextCase::Capitalised, "{1} Ms"},
    };
    for (const Case& c : cases) EXPECT_EQ(CaseMapping::apply(c.text, c.style), c.shown) << c.text;
    EXPECT_EQ(CaseMapping::lower("ÚROVEŇ"), "úroveň");
}

}  // namespace
}  // namespace zantiro
