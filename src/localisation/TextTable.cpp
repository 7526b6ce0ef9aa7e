/*
 * Turns a JSON text into a table of languages and their translated strings, then answers lookups
 * by language number and key. parse() checks the language list first, because its codes, in order,
 * decide which member of each text entry fills which column. It fills a local table that is
 * returned only when the checks pass, so a failure leaves no half-built one. Lookups scan the keys
 * in order and report an unknown key or number through their return value, not by throwing.
 */
#include "localisation/TextTable.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zantiro {

extern const char* const kBuiltInTexts;  // generated from texts.json

namespace {

HanStyle hanStyle(const std::string& s) {
    // An absent "han" member arrives here as an empty string and means no regional style.
    if (s.empty()) return HanStyle::None;
    if (s == "ja") return HanStyle::Japanese;
    if (s == "ko") return HanStyle::Korean;
    if (s == "sc") return HanStyle::Simplified;
    if (s == "tc") return HanStyle::Traditional;
    throw std::runtime_error("texts: unknown han style \"" + s + "\"");
}

}  // namespace

const TextTable& TextTable::builtIn() {
    // Initialisation of a local static is thread-safe, and if parse() throws, the next call tries
    // again.
    static const TextTable table = parse(kBuiltInTexts);
    return table;
}

TextTable TextTable::parse(const std::string& source) {
    using nlohmann::json;
    json j;
    try {
        j = json::parse(source);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("texts: not JSON: ") + e.what());
    }
    TextTable t;
    const json& langs = j.at("languages");
    if (!langs.is_array() || langs.size() != kLanguageCount)
        throw std::runtime_error("texts: \"languages\" must list 20 languages");
    std::vector<std::string> codes;
    for (size_t i = 0; i < langs.size(); ++i) {
        const json& l = langs[i];
        LanguageInfo info;
        info.no = l.at("no").get<int>();
        info.code = l.at("code").get<std::string>();
        info.name = l.at("name").get<std::string>();
        info.rtl = l.value("rtl", false);
        info.han = hanStyle(l.value("han", std::string()));
        // Numbers must follow list order, since lookups use number - 1 as the index: the entry at
        // i = 7 must carry number 8.
        if (info.no != static_cast<int>(i) + 1)
            throw std::runtime_error("texts: language " + info.code + " must be number " + std::to_string(i + 1));
        codes.push_back(info.code);
        t.languages_.push_back(std::move(info));
    }
    const json& texts = j.at("texts");
    if (!texts.is_array()) throw std::runtime_error("texts: \"texts\" must be a list of entries");
    for (const json& entry : texts) {
        const std::string key = entry.at("key").get<std::string>();
        // The empty key needs its own test, because any_of over no characters is false.
        if (key.empty() || std::any_of(key.begin(), key.end(), [](char c) { return !(c >= 'a' && c <= 'z'); }))
            throw std::runtime_error("texts: key \"" + key + "\" must be lower-case letters a-z only");
        if (t.hasKey(key)) throw std::runtime_error("texts: key \"" + key + "\" is listed twice");
        std::vector<std::string> row(kLanguageCount);
        for (size_t i = 0; i < codes.size(); ++i) {
            auto it = entry.find(codes[i]);
            // An empty string is accepted as a text, so "" from text() does not prove that the key
            // is unknown.
            if (it == entry.end() || !it->is_string())
                throw std::runtime_error("texts: key \"" + key + "\" has no " + codes[i] + " text");
            row[i] = it->get<std::string>();
        }
        // With 20 languages an entry has 21 members: one text for each code, plus "key".
        if (entry.size() != codes.size() + 1)
            throw std::runtime_error("texts: key \"" + key + "\" has a language the table does not list");
        // keys_ and cells_ grow together, because a key's position is also its row index.
        t.keys_.push_back(key);
        t.cells_.push_back(std::move(row));
    }
    return t;
}

// Gives null outside 1..size. The pointer refers into this table and must not outlive it.
const LanguageInfo* TextTable::language(int no) const {
    if (no < 1 || no > static_cast<int>(languages_.size())) return nullptr;
    return &languages_[no - 1];
}

bool TextTable::hasKey(const std::string& key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

const std::string& TextTable::text(int no, const std::string& key) const {
    // Static, so the reference returned for a failed lookup stays valid after the call.
    static const std::string empty;
    auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || no < 1 || no > static_cast<int>(languages_.size())) return empty;
    return cells_[static_cast<size_t>(it - keys_.begin())][static_cast<size_t>(no - 1)];
}

}  // namespace zantiro
