// Text in the interface's 20 languages: every character has a glyph in the face its run uses,
// right-to-left scripts come out right to left and joined, wrapping keeps to the width.
#include <gtest/gtest.h>

#include "platform/render/text/TextRenderer.h"

namespace zantiro {
namespace {

struct Sample {
    const char* language;
    const char* text;
    bool rtl;
};

// A word or two of every language, mixed with digits and signs as the interface shows them.
const Sample kSamples[] = {
    {"Arabic", "جار التحميل... 45%", true},
    {"Chinese, simplified", "声音 语言 装货：12", false},
    {"Chinese, traditional", "聲音 語言 裝貨", false},
    {"Czech", "načítání, zvuk, Jazyk", false},
    {"Dutch", "bezig met laden", false},
    {"French", "du son, Langue, chargement…", false},
    {"German", "Wird geladen – Klang, Sprache", false},
    {"English", "LOADING... 100%", false},
    {"Indonesian", "Memuat suara bahasa", false},
    {"Italian", "Caricamento in corso", false},
    {"Japanese", "音 言語 積み込み「ＯＫ」", false},
    {"Korean", "소리 언어 로딩 3", false},
    {"Malay", "memuatkan bunyi bahasa", false},
    {"Persian", "بارگذاری ۱۲۳ صدا زبان", true},
    {"Portuguese", "Carregando língua som", false},
    {"Russian", "погрузка звук язык", false},
    {"Spanish", "¿cargando sonido idioma?", false},
    {"Swedish", "läser in ljud språk", false},
    {"Thai", "เสียง ภาษา โหลด ที่นี่", false},
    {"Vietnamese", "âm thanh ngôn ngữ Đang tải", false},
};

class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { text_ = new TextRenderer(); }
    static void TearDownTestSuite() {
        delete text_;
        text_ = nullptr;
    }
    void SetUp() override {
        if (!text_->available()) GTEST_SKIP() << "no Noto fonts installed";
    }
    static TextRenderer* text_;
};
TextRenderer* TextTest::text_ = nullptr;

TEST_F(TextTest, EveryLanguageHasAGlyphForEveryCharacterInItsRunsFont) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.language);
        TextLayout l = text_->layout(s.text, {.sizePx = 32});
        EXPECT_EQ(l.missingGlyphs, 0);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_EQ(l.rtlParagraph, s.rtl);
        for (const TextRun& r : l.lines[0].runs) {
            TTF_Font* f = text_->fonts().font(r.face, 32, false);
            ASSERT_NE(f, nullptr) << FontLibrary::familyName(r.face);
            for (char32_t cp : r.codePoints)
                EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp))
                    << "U+" << std::hex << static_cast<uint32_t>(cp) << " in " << FontLibrary::familyName(r.face);
        }
        BitmapPtr b = text_->render(s.text, {.sizePx = 32});
        ASSERT_FALSE(b->empty());
        int ink = 0;
        for (size_t i = 3; i < b->rgba.size(); i += 4) ink += b->rgba[i] > 128;
        EXPECT_GT(ink, 100) << "drawn, not blank";
    }
}

TEST_F(TextTest, ScriptsGetTheirOwnFaces) {
    struct Case {
        const char* text;
        FontFace face;
        HanVariant han;
    } cases[] = {{"صوت", FontFace::Arabic, HanVariant::Auto}, {"ภาษา", FontFace::Thai, HanVariant::Auto},
                 {"言語", FontFace::CjkSc, HanVariant::Auto}, {"言語", FontFace::CjkTc, HanVariant::TraditionalChinese},
                 {"言語です", FontFace::CjkJp, HanVariant::Auto},  // kana: Japanese
                 {"소리", FontFace::CjkKr, HanVariant::Auto},      {"Đang", FontFace::Latin, HanVariant::Auto}};
    for (const Case& c : cases) {
        TextLayout l = text_->layout(c.text, {.sizePx = 24, .han = c.han});
        ASSERT_EQ(l.lines.size(), 1u);
        ASSERT_FALSE(l.lines[0].runs.empty());
        EXPECT_EQ(l.lines[0].runs[0].face, c.face) << c.text;
    }
    // A sign the Arabic face lacks falls back to the Latin face in its own run.
    TextLayout l = text_->layout("تحميل %", {.sizePx = 24});
    EXPECT_EQ(l.missingGlyphs, 0);
    bool latinPercent = false;
    for (const TextRun& r : l.lines[0].runs) latinPercent |= r.text == "%" && r.face == FontFace::Latin;
    EXPECT_TRUE(latinPercent);
}

// Columns that hold ink, as [start, end) spans from the left.
std::vector<std::pair<int, int>> inkSpans(const Bitmap& b) {
    std::vector<std::pair<int, int>> spans;
    int start = -1;
    for (int x = 0; x <= b.width; ++x) {
        bool ink = false;
        for (int y = 0; x < b.width && y < b.height && !ink; ++y) ink = b.pixel(x, y)[3] > 60;
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) {
            spans.push_back({start, x});
            start = -1;
        }
    }
    return spans;
}

TEST_F(TextTest, ArabicReadsRightToLeft) {
    // "جار" ends in a letter that never joins forward, so it looks the same alone and in the pair.
    const TextStyle st{.sizePx = 48};
    BitmapPtr first = text_->render("جار", st), second = text_->render("التحميل", st);
    BitmapPtr both = text_->render("جار التحميل", st);
    auto spans = inkSpans(*both);
    ASSERT_GE(spans.size(), 2u);
    // The widest gap separates the words; the first word is the part right of it.
    size_t gapAfter = 0;
    int widest = 0;
    for (size_t i = 0; i + 1 < spans.size(); ++i)
        if (spans[i + 1].first - spans[i].second > widest) {
            widest = spans[i + 1].first - spans[i].second;
            gapAfter = i;
        }
    int rightWidth = spans.back().second - spans[gapAfter + 1].first;
    int leftWidth = spans[gapAfter].second - spans.front().first;
    int firstWidth = inkSpans(*first).back().second - inkSpans(*first).front().first;
    int secondWidth = inkSpans(*second).back().second - inkSpans(*second).front().first;
    ASSERT_NE(firstWidth, secondWidth);
    EXPECT_NEAR(rightWidth, firstWidth, 3) << "the first word read is drawn at the right";
    EXPECT_NEAR(leftWidth, secondWidth, 3);

    // Mixed with Latin in a right-to-left paragraph: the Arabic run sits right of the Latin one.
    TextLayout l = text_->layout("صوت abc", st);
    ASSERT_EQ(l.lines[0].runs.size(), 2u);
    EXPECT_EQ(l.lines[0].runs[0].text, "abc");
    EXPECT_TRUE(l.lines[0].runs[1].rtl);
}

TEST_F(TextTest, ArabicLettersJoin) {
    // Joined, "سلام" is narrower than its letters drawn one by one (isolated forms).
    const TextStyle st{.sizePx = 48};
    int joined = text_->render("سلام", st)->width;
    int apart = 0;
    for (const char* letter : {"س", "ل", "ا", "م"}) apart += text_->render(letter, st)->width - 2;
    EXPECT_LT(joined, apart * 0.85);
}

TEST_F(TextTest, WrappingKeepsToTheWidth) {
    struct Case {
        const char* text;
        int width;
        size_t minLines;
    } cases[] = {
        {"To play your song, We need to access the phone storage. After closing this pop-up, We request a "
         "permission storage.",
         300, 4},
        {"音楽を再生するには、電話のストレージにアクセスする必要があります。", 200, 3},  // no spaces
        {"Supercalifragilisticexpialidocious", 120, 3},                                        // one long word
        {"เพื่อเล่นเพลงของคุณ เราจำเป็นต้องเข้าถึงที่เก็บข้อมูลของโทรศัพท์", 160, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout l = text_->layout(c.text, {.sizePx = 24, .wrapWidth = c.width});
        EXPECT_GE(l.lines.size(), c.minLines);
        for (const TextLine& line : l.lines) {
            EXPECT_LE(line.width, c.width);
            ASSERT_FALSE(line.runs.empty());
            // No line starts with a combining mark.
            EXPECT_FALSE(Unicode::isMark(line.runs.front().codePoints.front()));
        }
    }
}

TEST_F(TextTest, CacheReturnsTheSameBitmapAndEvictsTheOldest) {
    TextRenderer small(64 * 1024);
    if (!small.available()) GTEST_SKIP();
    BitmapPtr a = small.render("Score 10", {.sizePx = 24});
    EXPECT_EQ(small.render("Score 10", {.sizePx = 24}), a);
    EXPECT_NE(small.render("Score 10", {.sizePx = 25}), a) << "size is part of the key";
    TextCacheStats s = small.cacheStats();
    EXPECT_EQ(s.hits, 1);
    EXPECT_EQ(s.misses, 2);
    for (int i = 0; i < 200; ++i) small.render("line " + std::to_string(i), {.sizePx = 24});
    s = small.cacheStats();
    EXPECT_LE(s.bytes, 64u * 1024);
    EXPECT_GT(s.evictions, 0);
    EXPECT_NE(small.render("Score 10", {.sizePx = 24}), a) << "the oldest went first";
}

TEST_F(TextTest, BrokenUtf8AndEmptyTextAreHarmless) {
    EXPECT_TRUE(text_->render("", {})->empty());
    TextLayout l = text_->layout("ok\xff\xfe\xc3", {.sizePx = 20});
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_FALSE(text_->render("ok\xff\xfe\xc3", {.sizePx = 20})->empty());
    EXPECT_EQ(text_->layout("a\nb\n\nc", {.sizePx = 20}).lines.size(), 4u);
}

}  // namespace
}  // namespace zantiro
