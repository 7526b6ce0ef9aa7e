// The built-in table: complete, in the stated scripts, and the given texts kept.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>

#include "localisation/TextTable.h"

namespace zantiro {
namespace {

const TextTable& table() { return TextTable::builtIn(); }

TEST(TextTable, TwentyLanguagesInTheirFixedOrder) {
    // Entry no - 1 is the code of language no. The number is what the preferences keep, so moving
    // a language would change what a stored choice means.
    const char* codes[] = {"ar", "zh-Hans", "zh-Hant", "cs", "nl", "fr", "de", "en", "id", "it",
                           "ja", "ko",      "ms",      "fa", "pt", "ru", "es", "sv", "th", "vi"};
    // An assertion that stops the test, because the loop below dereferences language(no), which is
    // null for a number outside the table.
    ASSERT_EQ(table().languages().size(), 20u);
    for (int no = 1; no <= 20; ++no) EXPECT_EQ(table().language(no)->code, codes[no - 1]) << no;
    EXPECT_EQ(table().language(8)->name, "English");
    EXPECT_EQ(table().language(3)->name, "繁體中文");
    EXPECT_EQ(table().language(0), nullptr);
    EXPECT_EQ(table().language(21), nullptr);
}

// The interface's 45 keys with their English texts, as the game shows them.
TEST(TextTable, EnglishTextsOfTheInterfaceKeys) {
    // Compared exactly, capitals included: "Sound" and "SOUND" are different texts here. The table
    // may hold further keys, which this list does not cover.
    const std::pair<const char*, const char*> english[] = {
        {"sound", "Sound"}, {"music", "Music"}, {"vibration", "Vibration"}, {"sensitivity", "Sensitivity"},
        {"language", "Language"}, {"playmysong", "Play My Song"}, {"miss", "MISS"}, {"revive", "REVIVE"},
        {"congratulations", "CONGRATULATIONS"}, {"runover", "RUN OVER"}, {"normal", "NORMAL"},
        {"expert", "EXPERT"}, {"endless", "ENDLESS"}, {"distance", "DISTANCE"}, {"score", "SCORE"},
        {"best", "BEST"}, {"loading", "LOADING"}, {"selectfile", "Select File"}, {"goup", "GO UP"},
        {"permission", "PERMISSION REQUIRED"},
        {"permissiontext", "To play your song, We need to access the phone storage. After closing this pop-up, "
                           "We request a permission storage."},
        {"ok", "OK"}, {"cancel", "CANCEL"}, {"level", "LEVEL"}, {"taptoplay", "TAP TO PLAY"},
        {"equipped", "EQUIPPED"}, {"buy", "BUY"}, {"select", "SELECT"}, {"selected", "SELECTED"},
        {"continue", "CONTINUE"}, {"nothanks", "NO THANKS"}, {"swipetobegin", "SWIPE TO BEGIN"},
        {"privacypolicy", "PRIVACY POLICY"}, {"credit", "CREDIT"},
        {"headphones", "USE HEADPHONES FOR BETTER EXPERIENCE"},
        {"hint", "MATCH THE SAME COLOR. HOLD AND DRAG TO MOVE"}, {"on", "On"}, {"off", "Off"},
        {"high", "High"}, {"low", "Low"}, {"dailybonus", "Daily Bonus"}, {"claim", "CLAIM"},
        {"close", "CLOSE"}, {"reward", "REWARD"}, {"yougot", "You Got"}};
    // Counts the list itself, so an entry dropped by mistake does not quietly go unchecked.
    EXPECT_EQ(std::size(english), 45u);
    for (auto& [key, text] : english) EXPECT_EQ(table().text(TextTable::kEnglish, key), text) << key;
}

// The texts given per language for three keys. Mended cells (a word a native reader takes for
// something else) are listed with the reason beside them.
TEST(TextTable, GivenTextsPerLanguage) {
    // One language's texts for the three keys, in the order the loop below checks them.
    struct Row {
        const char *sound, *language, *loading;
    };
    // Row no - 1 belongs to language no, so the rows must stay in the table's order. With fewer
    // than 20 rows the rest would hold null pointers.
    const Row rows[20] = {
        {"صوت", "لغة", "جار التحميل"},
        {"声音", "语言", "加载中"},          // was 装货, loading cargo
        {"聲音", "語言", "載入中"},          // was 裝貨, loading cargo
        {"zvuk", "Jazyk", "načítání"},
        {"geluid", "taal", "bezig met laden"},
        {"Son", "Langue", "chargement"},     // was "du son", "some sound"
        {"Ton", "Sprache", "Wird geladen"},  // was Klang, a sound's timbre
        {"Sound", "Language", "LOADING"},
        {"suara", "bahasa", "Memuat"},
        {"suono", "Lingua", "Caricamento in corso"},  // was linguaggio, language as a faculty
        {"音", "言語", "読み込み中"},        // was 積み込み, loading freight
        {"소리", "언어", "로딩"},
        {"bunyi", "bahasa", "memuatkan"},
        {"صدا", "زبان", "بارگذاری"},
        {"som", "Idioma", "Carregando"},     // was língua, the tongue (Brazilian settings say Idioma)
        {"звук", "язык", "загрузка"},        // was погрузка, loading goods onto a vehicle
        {"sonido", "idioma", "cargando"},
        {"ljud", "språk", "läser in"},
        {"เสียง", "ภาษา", "โหลด"},
        {"âm thanh", "ngôn ngữ", "Đang tải"},
    };
    for (int no = 1; no <= 20; ++no) {
        const Row& r = rows[no - 1];
        EXPECT_EQ(table().text(no, "sound"), r.sound) << no;
        EXPECT_EQ(table().text(no, "language"), r.language) << no;
        EXPECT_EQ(table().text(no, "loading"), r.loading) << no;
    }
}

// An untranslated cell shows up as a copy of the English, so each copy must be listed as intended.
// The comparison is exact: German "level" may equal the English because that pair is listed, while
// the same copy in French would fail.
TEST(TextTable, EveryLanguageHasEveryKeyTranslated) {
    // Where another language rightly writes exactly what English writes.
    const std::set<std::pair<std::string, std::string>> sameAsEnglish = {
        {"ok", "cs"}, {"ok", "nl"}, {"ok", "fr"}, {"ok", "de"}, {"ok", "id"}, {"ok", "it"}, {"ok", "ja"},
        {"ok", "ms"}, {"ok", "pt"}, {"ok", "sv"}, {"ok", "vi"},
        {"normal", "fr"}, {"normal", "de"}, {"normal", "id"}, {"normal", "pt"}, {"normal", "es"}, {"normal", "sv"},
        {"expert", "cs"}, {"expert", "nl"}, {"expert", "fr"}, {"expert", "sv"},
        {"vibration", "de"}, {"vibration", "sv"}, {"distance", "fr"}, {"score", "nl"}, {"score", "fr"},
        {"level", "nl"}, {"level", "de"}, {"level", "id"},
        {"garage", "nl"}, {"garage", "fr"}, {"garage", "de"}, {"garage", "it"}, {"garage", "sv"},
        {"mode", "fr"}, {"mode", "id"},
        {"nameglacier", "fr"}, {"namecircuit", "fr"},
    };
    // Units, marks and a style's name that the Latin-script languages write as English does.
    const std::set<std::string> sharedByLatinScripts = {"milliseconds", "distancem", "ellipsis", "namesynthwave"};
    // Without a lower bound the loop below would pass on a table with no keys.
    ASSERT_GE(table().keys().size(), 45u);
    for (const std::string& key : table().keys()) {
        const std::string& en = table().text(TextTable::kEnglish, key);
        EXPECT_FALSE(en.empty()) << key;
        for (const LanguageInfo& l : table().languages()) {
            const std::string& t = table().text(l.no, key);
            EXPECT_FALSE(t.empty()) << key << " " << l.code;
            if (l.no != TextTable::kEnglish && t == en) {
                // Either list is enough: the first excuses a key in one language, the second
                // excuses the key whichever language repeats it.
                EXPECT_TRUE(sameAsEnglish.count({key, l.code}) || sharedByLatinScripts.count(key))
                    << key << " " << l.code << " repeats the English";
            }
        }
    }
}

// UTF-8 to code points, enough for the checks below.
std::u32string decode(const std::string& s) {
    // Expects well-formed UTF-8 and does not validate it; the bounds check below only keeps a
    // cut-off last character from reading past the end.
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. The Persian digit three is DB B3: DB & 0x1F is 0x1B, shifted by six it is 0x6C0,
        // and the 0x33 from B3 makes 0x6F3.
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// A text without its {1}, {2} ... placeholders (the values are filled in as the language writes them).
std::u32string withoutPlaceholders(const std::string& s) {
    std::u32string t = decode(s);
    // Erases three characters at a time and searches again from the start, so "{2} / {1}" leaves "
    // / ". The size is tested before t[at + 2] is read, and the loop ends at the first brace that
    // does not close two places on.
    for (size_t at; (at = t.find(U'{')) != std::u32string::npos && at + 2 < t.size() && t[at + 2] == U'}';)
        t.erase(at, 3);
    return t;
}

TEST(TextTable, PersianAndArabicKeepTheirOwnLetters) {
    for (const std::string& key : table().keys()) {
        // The placeholders have to go first: the 1 in {1} is an ASCII digit and would fail the
        // digit check below.
        for (char32_t c : withoutPlaceholders(table().text(14, key))) {
            // These Arabic code points look much like the Persian letters U+06CC and U+06A9 but
            // are different characters, so only a check by code point tells them apart.
            EXPECT_FALSE(c == U'\u064A' || c == U'\u0643' || c == U'\u0649') << key << ": Arabic yeh/kaf in Persian";
            EXPECT_FALSE((c >= U'0' && c <= U'9') || (c >= U'\u0660' && c <= U'\u0669')) << key << ": Persian digits are U+06F0..";
        }
        // The reverse check. Placeholders can stay in, since ASCII digits are allowed in Arabic
        // texts and only the Persian ones are refused.
        for (char32_t c : decode(table().text(1, key)))
            EXPECT_FALSE(c == U'\u06CC' || c == U'\u06A9' || (c >= U'\u06F0' && c <= U'\u06F9')) << key << ": Persian letter in Arabic";
    }
}

TEST(TextTable, SimplifiedAndTraditionalChineseDoNotMix) {
    // Common characters whose simplified and traditional forms differ.
    const std::u32string simplified = U"们门选择开关设载录网络权储击时从过这个为样复无尽级离购买装备继续谢项连线机验乐动灵启获领奖励币调频";
    // Only characters whose two forms differ belong in these strings; one that both scripts share
    // would make correct texts fail. The strings run in parallel for the reader, but the checks do
    // not rely on that.
    const std::u32string traditional = U"們門選擇開關設載錄網絡權儲擊時從過這個為樣復無盡級離購買裝備繼續謝項連線機驗樂動靈啟獲領獎勵幣調頻";
    for (const std::string& key : table().keys()) {
        // Each language is searched for the other's forms: 载 in "加载中" passes here, while 載 would
        // fail. Characters in neither string go unchecked.
        for (char32_t c : decode(table().text(2, key)))
            EXPECT_EQ(traditional.find(c), std::u32string::npos) << key << ": traditional form in simplified Chinese";
        for (char32_t c : decode(table().text(3, key)))
            EXPECT_EQ(simplified.find(c), std::u32string::npos) << key << ": simplified form in traditional Chinese";
    }
}

TEST(TextTable, ParseNamesTheFault) {
    // A valid list of 20 languages with the codes l1 to l20, so that what parse objects to below
    // can only come from the texts.
    nlohmann::json languages = nlohmann::json::array();
    for (int i = 1; i <= 20; ++i) {
        std::string code = std::to_string(i);
        code.insert(0, 1, 'l');
        languages.push_back({{"no", i}, {"code", code}, {"name", "x"}});
    }
    const std::string langs = languages.dump();
    // Returns the message of the error parse throws, or an empty string if it accepts the table.
    // Another type of exception is not caught here and fails the test.
    auto fault = [&](const std::string& texts) {
        try {
            TextTable::parse("{\"languages\":" + langs + ",\"texts\":" + texts + "}");
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Only l1 has a text, so l2 is the first language found missing and the message has to name
    // it.
    EXPECT_NE(fault(R"([{"key":"a","l1":"x"}])").find("has no l2 text"), std::string::npos);
    // This entry has no texts either, so the expected message also fixes the order: the key's
    // spelling is reported ahead of the missing texts.
    EXPECT_NE(fault(R"([{"key":"Bad"}])").find("lower-case"), std::string::npos);
    // An empty list of texts is accepted, which also confirms that the language list built above
    // is valid by itself.
    EXPECT_EQ(fault("[]"), "");
}

}  // namespace
}  // namespace zantiro
