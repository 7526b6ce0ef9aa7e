/*
 * Turns numbers into text for one language. The constructor settles digits, percent sign and
 * direction from the text table, and the formatting methods then build plain ASCII digits first
 * and pass them through digits(). Signed results also go through isolated(), which adds marks only
 * for right-to-left languages.
 */
#include "localisation/NumberFormat.h"

#include "localisation/TextTable.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+06F0 takes this branch and becomes the bytes DB B0.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr const char* kLeftToRightIsolate = "\u2066";
constexpr const char* kPopIsolate = "\u2069";

}  // namespace

NumberFormat::NumberFormat(int language) : language_(language) {
    const LanguageInfo* info = TextTable::builtIn().language(language);
    rtl_ = info && info->rtl;
    // Arabic is right to left too but keeps 0-9 here, so direction and digits are set separately.
    if (info && info->code == "fa") {
        zero_ = U'\u06F0';         // extended Arabic-Indic digits
        percentSign_ = "\u066A";   // Arabic percent sign
    }
}

NumberFormat NumberFormat::current() {
    // Outside a running game (a tool, a unit of the interface on its own) numbers read as in English.
    Engine* engine = Engine::currentOrNull();
    PreferenceStore* prefs = engine ? engine->services().prefs : nullptr;
    const int no = prefs ? prefs->GetInt("WhichLanguage", 0) : 0;
    // 0 or a number missing from the table becomes English, so language() on the result is not the
    // raw stored value.
    return NumberFormat(TextTable::builtIn().language(no) ? no : TextTable::kEnglish);
}

std::string NumberFormat::digits(std::string_view ascii) const {
    if (zero_ == U'0') return std::string(ascii);
    std::string out;
    for (char c : ascii) {
        // Relies on a script's ten digits being consecutive code points: '3' becomes U+06F0 + 3,
        // which is U+06F3.
        if (c >= '0' && c <= '9') appendUtf8(out, zero_ + static_cast<char32_t>(c - '0'));
        else out += c;
    }
    return out;
}

std::string NumberFormat::isolated(std::string s) const {
    if (!rtl_) return s;
    std::string out(kLeftToRightIsolate);
    out.append(s).append(kPopIsolate);
    return out;
}

std::string NumberFormat::integer(long long n) const {
    const std::string s = digits(std::to_string(n));
    return n < 0 ? isolated(s) : s;
}

std::string NumberFormat::signedInteger(long long n) const {
    // Zero carries no sign, so it needs no isolating either.
    if (n == 0) return digits("0");
    std::string s(n > 0 ? "+" : "");  // appended, not "+" + s: GCC 12 misreads that (-Wrestrict)
    s.append(digits(std::to_string(n)));
    return isolated(std::move(s));
}

std::string NumberFormat::percent(long long n) const { return digits(std::to_string(n)) + percentSign_; }

std::string NumberFormat::duration(int seconds) const {
    // Clamped first because a negative remainder would put a minus sign after the colon.
    if (seconds < 0) seconds = 0;
    const int s = seconds % 60;
    std::string t = std::to_string(seconds / 60);
    // 185 seconds gives 3 and 5, hence the padded "3:05"; the colon passes through digits()
    // unchanged.
    t.append(s < 10 ? ":0" : ":").append(std::to_string(s));
    return digits(t);
}

}  // namespace zantiro
