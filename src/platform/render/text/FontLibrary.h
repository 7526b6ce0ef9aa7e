// The fonts of the interface, found with fontconfig by family name and opened with SDL_ttf:
// Noto Sans (Latin, Vietnamese, Cyrillic, Greek), Noto Sans Arabic (Arabic, Persian), Noto Sans
// Thai, and the four faces of Noto Sans CJK (JP, KR, SC, TC). Fonts are opened per pixel size on
// first use and kept.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace zantiro {

enum class FontFace : int { Latin = 0, Arabic, Thai, CjkJp, CjkKr, CjkSc, CjkTc };
constexpr int kFontFaceCount = 7;

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    static const char* familyName(FontFace face);
    bool available(FontFace face) const { return files_[static_cast<int>(face)].regular.found; }
    bool anyAvailable() const;
    std::string describe(FontFace face) const;  // "file#index" or "missing"

    // Null when the face is missing or cannot be opened.
    TTF_Font* font(FontFace face, int pixelSize, bool bold);
    // Whether the face has a glyph for the code point (checked on one small open font).
    bool provides(FontFace face, uint32_t codePoint);

private:
    struct File {
        std::string path;
        int index = 0;
        bool found = false;
    };
    struct Faces {
        File regular, bold;
    };
    std::array<Faces, kFontFaceCount> files_;
    std::map<std::tuple<int, int, bool>, TTF_Font*> open_;
    bool ttfStarted_ = false;
};

}  // namespace zantiro
