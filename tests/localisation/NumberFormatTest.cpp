// Numbers as each language writes them: digits, signs, percent and minutes, and a signed value
// that reads "+1" (sign on the left of its digits) among right-to-left words.
#include <gtest/gtest.h>

#include "localisation/NumberFormat.h"
#include "platform/render/text/TextRenderer.h"

namespace zantiro {
namespace {

constexpr int kArabic = 1, kGerman = 7, kEnglish = 8, kPersian = 14, kThai = 19;
const std::string LRI = "\u2066", PDI = "\u2069";

TEST(NumberFormat, DigitsSignsPercentAndMinutesPerLanguage) {
    struct Case {
        int language;
        long long n;
        std::string integer, signedValue, percent, duration;  // duration of n seconds
    } cases[] = {
        {kEnglish, 1234, "1234", "+1234", "1234%", "20:34"},
        {kGerman, -5, "-5", "-5", "-5%", "0:00"},
        {kThai, 65, "65", "+65", "65%", "1:05"},
        {kPersian, 1204, "۱۲۰۴", LRI + "+۱۲۰۴" + PDI, "۱۲۰۴٪", "۲۰:۰۴"},
        {kPersian, -30, LRI + "-۳۰" + PDI, LRI + "-۳۰" + PDI, "-۳۰٪", "۰:۰۰"},
        {kPersian, 0, "۰", "۰", "۰٪", "۰:۰۰"},
        // Arabic interfaces here keep 0-9; the sign is still held to its digits.
        {kArabic, 7, "7", LRI + "+7" + PDI, "7%", "0:07"},
    };
    for (const Case& c : cases) {
        const NumberFormat f(c.language);
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.n));
        EXPECT_EQ(f.integer(c.n), c.integer);
        EXPECT_EQ(f.signedInteger(c.n), c.signedValue);
        EXPECT_EQ(f.percent(c.n), c.percent);
        EXPECT_EQ(f.duration(static_cast<int>(c.n)), c.duration);
    }
    EXPECT_EQ(NumberFormat(kPersian).digits("v1.3 - 42"), "v۱.۳ - ۴۲");
    EXPECT_EQ(NumberFormat(99).integer(3), "3") << "an unknown language writes 0-9";
}

// Laid out in a right-to-left label (as the toolkit lays out Persian and Arabic labels), the
// sign stays on the left of the digits and the isolate draws nothing.
TEST(NumberFormat, ASignedValueReadsSignFirstInARightToLeftLabel) {
    TextRenderer text;
    if (!text.available()) GTEST_SKIP() << "no Noto fonts installed";
    for (int language : {kPersian, kArabic}) {
        for (const std::string& s :
             {NumberFormat(language).signedInteger(12), "روز ۳:  " + NumberFormat(language).signedInteger(50) + " سکه"}) {
            TextStyle st;
            st.rtlBase = true;
            const TextLayout l = text.layout(s, st);
            ASSERT_EQ(l.lines.size(), 1u);
            std::u32string visual;  // code points left to right as drawn
            for (const TextRun& r : l.lines[0].runs) {
                std::u32string cps = r.codePoints;
                if (r.rtl) std::reverse(cps.begin(), cps.end());
                visual += cps;
            }
            const size_t plus = visual.find(U'+');
            ASSERT_NE(plus, std::u32string::npos) << s;
            ASSERT_LT(plus + 1, visual.size());
            const char32_t next = visual[plus + 1];
            EXPECT_TRUE((next >= U'0' && next <= U'9') || (next >= U'\u06F0' && next <= U'\u06F9')) << s;
            EXPECT_EQ(visual.find(U'\u2066'), std::u32string::npos);
            EXPECT_EQ(l.missingGlyphs, 0) << s;
        }
    }
}

}  // namespace
}  // namespace zantiro
