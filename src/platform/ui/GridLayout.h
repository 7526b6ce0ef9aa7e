// Lays its active children out in rows of equal cells, as many columns as its width holds, and
// grows its own height to the rows: a list of cards that reflows from a wide window to a tall one.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace zantiro {

class RectTransform;

class GridLayout : public Component {
public:
    Vec2 cellSize{370, 150};
    Vec2 spacing{20, 18};
    float paddingTop = 17;
    float paddingBottom = 17;
    int maxColumns = 0;  // 0: as many as fit

    // How many columns a width of `width` canvas units holds (at least one).
    int columnsFor(float width) const;
    // Places the children under the top edge, centred across `width`, and sets `own`'s height.
    void arrange(float width, RectTransform& own) const;
};

}  // namespace zantiro
