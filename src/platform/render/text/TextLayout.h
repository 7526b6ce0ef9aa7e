// A laid-out string: lines of runs in visual order, each run one font, one script and one
// direction, as SDL_ttf shapes it.
#pragma once

#include <string>
#include <vector>

#include "platform/render/text/FontLibrary.h"
#include "platform/render/text/Unicode.h"

namespace zantiro {

struct TextRun {
    std::string text;        // UTF-8, logical order (HarfBuzz turns RTL runs around itself)
    std::u32string codePoints;
    FontFace face = FontFace::Latin;
    Script script = Script::Latin;
    bool rtl = false;
    int x = 0, width = 0;    // pixels, from the line's left edge
    int level = 0;           // bidi embedding level
};

struct TextLine {
    std::vector<TextRun> runs;  // left to right as drawn
    int width = 0;
    int x = 0, y = 0;  // top left in the bitmap
};

struct TextLayout {
    std::vector<TextLine> lines;
    int width = 0, height = 0;  // bitmap size, padding included
    int lineHeight = 0, ascent = 0;
    bool rtlParagraph = false;  // the first paragraph reads right to left
    int missingGlyphs = 0;      // code points no installed face provides
};

}  // namespace zantiro
