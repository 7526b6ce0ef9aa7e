// An image: a tinted rectangle or sprite with a fill fraction (song bar, shield charge, the
// revive countdown ring).
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace zantiro {

enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

class Image : public Component {
public:
    Color color = Color::white();  // tint
    std::string sprite;            // asset path under assets/ui, or empty for a plain rectangle
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1; drawn only for a fill method other than None
    float cornerRadius = 0;
    bool preserveAspect = false;
    // Drawing extras of the toolkit.
    bool fillClockwise = true;  // radial fills start at twelve o'clock
    float ringWidth = 0;        // > 0: a ring of this width (canvas units) inside the rect
    float slice = 0;            // sprite border (sprite pixels) kept unstretched: nine-slice

    void setFill(float f) { fillAmount = clampf(f, 0, 1); }
};

}  // namespace zantiro
