// Every text of every language has a glyph for each of its characters in the faces the text
// renderer picks for that language (the Han face follows the language).
#include <gtest/gtest.h>

#include "app/LanguageFonts.h"
#include "localisation/TextTable.h"
#include "platform/render/text/TextRenderer.h"

namespace zantiro {
namespace {

TEST(GlyphCoverage, EveryTextInItsLanguagesFaces) {
    TextRenderer text;
    if (!text.available()) GTEST_SKIP() << "no interface fonts installed (scripts/install-deps installs them)";
    const TextTable& table = TextTable::builtIn();
    for (const LanguageInfo& l : table.languages()) {
        text.setDefaultHanVariant(hanVariantForLanguage(l.no));
        TextStyle style;
        style.sizePx = 24;
        style.bold = true;
        EXPECT_EQ(text.layout(l.name, style).missingGlyphs, 0) << l.name;
        for (const std::string& key : table.keys())
            EXPECT_EQ(text.layout(table.text(l.no, key), style).missingGlyphs, 0) << l.code << " " << key;
    }
}

TEST(GlyphCoverage, HanFacePerLanguage) {
    EXPECT_EQ(hanVariantForLanguage(2), HanVariant::SimplifiedChinese);
    EXPECT_EQ(hanVariantForLanguage(3), HanVariant::TraditionalChinese);
    EXPECT_EQ(hanVariantForLanguage(11), HanVariant::Japanese);
    EXPECT_EQ(hanVariantForLanguage(12), HanVariant::Korean);
    EXPECT_EQ(hanVariantForLanguage(8), HanVariant::SimplifiedChinese);
}

}  // namespace
}  // namespace zantiro
