// A text element. The text is shaped and drawn by the renderer; this holds what to draw.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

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

    void setText(std::string t) { text = std::move(t); }
    void setAlpha(float a) { color.a = a; }
};

}  // namespace zantiro
