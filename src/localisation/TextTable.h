// The interface texts of every language, built into the program from one table
// (src/localisation/texts.json, embedded at build time). Read-only; parsed once on first use.
//
// Language numbers are fixed (1..20, 8 English): they are stored under "WhichLanguage" and are
// the arguments of the language buttons.
#pragma once

#include <string>
#include <vector>

namespace zantiro {

// Han characters are drawn in the regional face of the language that shows them.
enum class HanStyle { None = 0, Japanese, Korean, Simplified, Traditional };

struct LanguageInfo {
    int no = 0;
    std::string code;     // BCP 47 tag, e.g. "zh-Hant"
    std::string name;     // the language's own name for itself
    bool rtl = false;     // reads right to left
    HanStyle han = HanStyle::None;
};

class TextTable {
public:
    static constexpr int kEnglish = 8;
    static constexpr int kLanguageCount = 20;

    // The built-in table.
    static const TextTable& builtIn();
    // Parses a table in the texts.json form; throws std::runtime_error naming the fault.
    static TextTable parse(const std::string& json);

    const std::vector<LanguageInfo>& languages() const { return languages_; }
    const LanguageInfo* language(int no) const;
    // Keys in table order.
    const std::vector<std::string>& keys() const { return keys_; }
    bool hasKey(const std::string& key) const;
    // The text of a key in a language; "" for an unknown key or language.
    const std::string& text(int no, const std::string& key) const;

private:
    std::vector<LanguageInfo> languages_;
    std::vector<std::string> keys_;
    std::vector<std::vector<std::string>> cells_;  // [key index][language no - 1]
};

}  // namespace zantiro
