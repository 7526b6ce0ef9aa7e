/*
 * Reflows children into centred rows: columnsFor() picks the column count from the width, then
 * arrange() places the cells and sets the height. Children that are inactive or lack a
 * RectTransform are skipped and leave no gap.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace zantiro {

int GridLayout::columnsFor(float width) const {
    // The last cell needs no gap, so one spacing is added to the width: (1150 + 20) / (370 + 20)
    // gives 3 columns.
    int n = static_cast<int>(std::floor((width + spacing.x) / (cellSize.x + spacing.x)));
    if (maxColumns > 0) n = std::min(n, maxColumns);
    return std::max(n, 1);
}

void GridLayout::arrange(float width, RectTransform& own) const {
    const int columns = columnsFor(width);
    const float rowWidth = columns * cellSize.x + (columns - 1) * spacing.x;
    int i = 0;
    for (Transform* ch : gameObject().transform().children()) {
        SceneObject& o = ch->gameObject();
        RectTransform* rt = o.activeSelf() ? o.GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        const int row = i / columns, col = i % columns;
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = cellSize;
        // With those 3 columns the cell centres lie at x = -390, 0 and 390.
        rt->anchoredPosition = {-rowWidth / 2 + cellSize.x / 2 + col * (cellSize.x + spacing.x),
                                -(paddingTop + cellSize.y / 2 + row * (cellSize.y + spacing.y))};
        ++i;
    }
    // Rounds up for a partly filled row; without children the height is just the padding.
    const int rows = (i + columns - 1) / columns;
    own.sizeDelta.y = paddingTop + paddingBottom + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
}

}  // namespace zantiro
