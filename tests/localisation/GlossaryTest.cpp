// One voice and one word per thing: every text of a language keeps to the language's glossary
// (src/localisation/glossary.json), texts added later included, and its letters follow the case
// of the English where the script has case.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "localisation/TextTable.h"
#include "platform/render/text/TextCase.h"
#include "platform/render/text/Unicode.h"

namespace zantiro {
namespace {

using nlohmann::json;

const json& glossary() {
    static const json g = json::parse(std::ifstream(ZANTIRO_SOURCE_DIR "/src/localisation/glossary.json"));
    return g;
}

// Whatever separates words: spaces, digits, punctuation and the joiners of Persian.
bool separator(char32_t c) {
    if (c < 0x80) return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    static const std::u32string marks = U"\u00a0\u00ab\u00bb\u00bf\u00a1\u060c\u061b\u061f\u066a\u06d4\u200c\u200d"
                                        U"\u2013\u2014\u2018\u2019\u201c\u201d\u2026\u202f\u3001\u3002\uff01\uff08\uff09"
                                        U"\uff0c\uff1a\uff1f";
    return marks.find(c) != std::u32string::npos || (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x2066 && c <= 0x2069);
}

// The text in lower case with its words between single spaces: " a b c ".
std::string words(const std::string& text) {
    std::u32string out = U" ";
    for (char32_t c : Unicode::decode(CaseMapping::lower(text))) {
        if (separator(c)) {
            if (out.back() != U' ') out.push_back(U' ');
        } else {
            out.push_back(c);
        }
    }
    if (out.back() != U' ') out.push_back(U' ');
    return Unicode::encode(out);
}

bool uses(const std::string& text, const std::string& word, bool spaced) {
    if (!spaced) return CaseMapping::lower(text).find(CaseMapping::lower(word)) != std::string::npos;
    return words(text).find(words(word)) != std::string::npos;
}

TEST(Glossary, EveryTextKeepsToItsLanguagesAddressAndWords) {
    const TextTable& table = TextTable::builtIn();
    const json& langs = glossary().at("languages");
    for (const LanguageInfo& l : table.languages()) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(langs.contains(l.code)) << "no glossary";
        const json& g = langs.at(l.code);
        const bool spaced = g.at("spaced").get<bool>();
        EXPECT_FALSE(g.at("address").get<std::string>().empty());
        for (const char* thing : {"level", "road", "song", "coin", "vehicle", "score"})
            EXPECT_TRUE(g.at("terms").contains(thing)) << "no word for " << thing;
        for (const auto& [thing, term] : g.at("terms").items()) {
            const std::string in = term.at("in").get<std::string>();
            ASSERT_TRUE(table.hasKey(in)) << thing << ": no key " << in;
            EXPECT_NE(CaseMapping::lower(table.text(l.no, in)).find(CaseMapping::lower(term.at("word").get<std::string>())),
                      std::string::npos)
                << thing << ": \"" << table.text(l.no, in) << "\" (" << in << ") lacks " << term.at("word");
        }
        for (const std::string& key : table.keys()) {
            const std::string& text = table.text(l.no, key);
            for (const json& w : g.at("avoid"))
                EXPECT_FALSE(uses(text, w.get<std::string>(), spaced))
                    << key << ": \"" << text << "\" speaks with " << w << ", not " << g.at("address");
            for (const auto& [thing, term] : g.at("terms").items())
                for (const json& w : term.at("avoid"))
                    EXPECT_FALSE(uses(text, w.get<std::string>(), spaced))
                        << key << ": \"" << text << "\" calls the " << thing << " " << w << ", not " << term.at("word");
        }
        const std::string m = g.at("units").at("m"), ms = g.at("units").at("ms");
        EXPECT_TRUE(uses(table.text(l.no, "distancem"), m, spaced)) << table.text(l.no, "distancem");
        for (const char* key : {"milliseconds", "offsetstored"})
            EXPECT_TRUE(uses(table.text(l.no, key), ms, spaced)) << key << ": " << table.text(l.no, key);
    }
}

// A letter's case, for the scripts with case; 0 for the others.
int caseOf(char32_t c) {
    const std::string s = Unicode::encode(std::u32string(1, c));
    const std::string up = CaseMapping::upper(s), low = CaseMapping::lower(s);
    if (up == low) return 0;
    return s == up ? 1 : -1;
}

// The letters that carry the case: placeholders and unit signs (written as each language
// writes them) left out.
std::u32string casedLetters(const std::string& text, const json& units) {
    std::u32string t = Unicode::decode(text), kept, word;
    for (size_t at; (at = t.find(U'{')) != std::u32string::npos && at + 2 < t.size() && t[at + 2] == U'}';)
        t.erase(at, 3);
    const std::set<std::string> unitWords = {CaseMapping::lower(units.at("m").get<std::string>()),
                                             CaseMapping::lower(units.at("ms").get<std::string>())};
    t.push_back(U' ');
    for (char32_t c : t) {
        if (!separator(c)) {
            word.push_back(c);
            continue;
        }
        if (!unitWords.count(CaseMapping::lower(Unicode::encode(word)))) kept += word;
        word.clear();
    }
    return kept;
}

TEST(Glossary, CapitalsFollowTheEnglishWhereTheScriptHasCase) {
    const TextTable& table = TextTable::builtIn();
    // Cells the table is given as they are (lower case); their labels draw them in the English
    // case (a capital first letter or all capitals), which the interface tests check.
    const std::set<std::string> givenCells = {"sound", "language", "loading"};
    const json& units = glossary().at("languages");
    for (const std::string& key : table.keys()) {
        if (givenCells.count(key)) continue;
        const std::u32string en = casedLetters(table.text(TextTable::kEnglish, key), units.at("en").at("units"));
        if (en.empty()) continue;
        const bool allCaps = std::none_of(en.begin(), en.end(), [](char32_t c) { return caseOf(c) < 0; });
        for (const LanguageInfo& l : table.languages()) {
            const std::u32string t = casedLetters(table.text(l.no, key), units.at(l.code).at("units"));
            const auto first = std::find_if(t.begin(), t.end(), [](char32_t c) { return caseOf(c) != 0; });
            if (first == t.end()) continue;  // a script without case
            if (allCaps) {
                EXPECT_TRUE(std::none_of(t.begin(), t.end(), [](char32_t c) { return caseOf(c) < 0; }))
                    << key << " " << l.code << ": \"" << table.text(l.no, key) << "\" should be in capitals";
            } else if (caseOf(en.front()) > 0) {
                EXPECT_GT(caseOf(*first), 0) << key << " " << l.code << ": \"" << table.text(l.no, key)
                                             << "\" should start with a capital";
            }
        }
    }
}

}  // namespace
}  // namespace zantiro
