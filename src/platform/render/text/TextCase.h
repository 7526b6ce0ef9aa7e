// Case as a text style applies it at display time (the stored text stays as written): all
// capitals for a heading, a capital first letter for a caption. Scripts without case pass
// through unchanged.
#pragma once

#include <string>

namespace zantiro {

enum class TextCase : int { AsWritten = 0, Upper = 1, Capitalised = 2 };

class CaseMapping {
public:
    static std::string apply(const std::string& utf8, TextCase c);
    static std::string upper(const std::string& utf8);
    static std::string lower(const std::string& utf8);
    // The first cased letter in title case, the rest as written ("zvuk" -> "Zvuk").
    static std::string capitalised(const std::string& utf8);
};

}  // namespace zantiro
