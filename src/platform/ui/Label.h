// A text element. The text is shaped and drawn by the renderer; this holds what to draw.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/text/TextCase.h"

namespace zantiro {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

class Label : public Component {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 32;  // pixels at the canvas reference resolution
    TextAlign align = TextAlign::Center;
    bool wrap = false;
    bool bold = false;
    // A text wider than its box (or, wrapping, taller) is drawn smaller, down to this fraction of
    // fontSize; a one-line label whose box has room for two lines then wraps. 1 keeps the size.
    float minFontScale = 0.55f;
    // Drawn in this case, whatever case the text is written in (a heading in capitals, a caption
    // with a capital first letter): the text itself stays as the table gives it.
    TextCase textCase = TextCase::AsWritten;

    void setText(std::string t) { text = std::move(t); }
    void setAlpha(float a) { color.a = a; }
};

}  // namespace zantiro
