// How a file or folder name is shown in a list: valid UTF-8 (bytes that are not become U+FFFD,
// so a name from another system still shows and never breaks the text renderer) and, when long,
// shortened in the middle so that both the start and the extension stay readable.
#pragma once

#include <string>

namespace zantiro {

std::string validUtf8(const std::string& bytes);
// At most `maxChars` code points: "first part…last part". maxChars below 3 is treated as 3.
std::string elideMiddle(const std::string& utf8, int maxChars);

}  // namespace zantiro
