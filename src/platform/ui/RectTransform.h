// Where an interface element sits inside its parent's rectangle, in canvas units (the canvas's
// reference resolution; the canvas scales them to pixels). The anchors are fractions of the
// parent's rectangle; with both anchors at the same point the element has its own size
// (sizeDelta), with them apart it stretches and sizeDelta adds to the stretched size.
// anchoredPosition moves the pivot from the anchors' reference point. The object's transform
// scale (x, y) scales the element and its children around the pivot.
// An element without one fills its parent.
// keepDirection: under a right-to-left canvas this element and its subtree keep the layout they
// are given (what must not turn: a play triangle, a carousel's motion, digits or Latin names).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/UiDrawList.h"

namespace zantiro {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    // A stretched element grows no larger than this in each direction (0: no bound), around its
    // pivot: a dialog that fills a narrow portrait screen keeps its own size on a wide one.
    Vec2 maxSize{0, 0};
    bool keepDirection = false;

    // The rectangle in the parent's space, both in the same units.
    UiRect place(const UiRect& parent) const;
    void setSize(Vec2 size) { sizeDelta = size; }
    // Stretch over the whole parent.
    void fillParent() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

}  // namespace zantiro
