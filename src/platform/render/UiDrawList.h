// What the interface draws in one frame: screen-space quads in painter's order. Built by the UI
// toolkit, consumed by a Renderer. Coordinates are pixels with the origin at the bottom left,
// as the input is.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Bitmap.h"

namespace zantiro {

enum class UiFill : int { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

struct UiRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // min and max corners
    bool contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    UiRect intersect(const UiRect& o) const {
        UiRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
        if (r.x1 < r.x0) r.x1 = r.x0;
        if (r.y1 < r.y0) r.y1 = r.y0;
        return r;
    }
};

struct UiQuad {
    UiRect rect;
    Color color = Color::white();  // multiplies the image; alpha included
    BitmapPtr image;               // null: a solid shape
    float uv0x = 0, uv0y = 0, uv1x = 1, uv1y = 1;  // part of the image (0,0 = its top left)
    float cornerRadius = 0;        // pixels; rounded-rect shape
    float ringWidth = 0;           // pixels; > 0 draws only a ring inside the rect's ellipse
    UiFill fill = UiFill::None;
    float fillAmount = 1;          // 0..1 of the shape that is drawn
    bool fillClockwise = true;     // radial fills start at the top
    bool fillFromRight = false;    // horizontal fills grow from the right edge (right-to-left)
    int clip = -1;                 // index into UiDrawList::clips, -1 = whole screen
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    std::vector<UiRect> clips;
    void clear() {
        quads.clear();
        clips.clear();
    }
};

}  // namespace zantiro
