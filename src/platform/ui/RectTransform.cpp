#include "platform/ui/RectTransform.h"

namespace zantiro {

UiRect RectTransform::place(const UiRect& p) const {
    float ax0 = p.x0 + p.width() * anchorMin.x, ay0 = p.y0 + p.height() * anchorMin.y;
    float ax1 = p.x0 + p.width() * anchorMax.x, ay1 = p.y0 + p.height() * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    if (maxSize.x > 0 && w > maxSize.x) w = maxSize.x;
    if (maxSize.y > 0 && h > maxSize.y) h = maxSize.y;
    // The pivot sits at the anchors' point of the same fraction, moved by anchoredPosition.
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, px + w * (1 - pivot.x), py + h * (1 - pivot.y)};
}

}  // namespace zantiro
