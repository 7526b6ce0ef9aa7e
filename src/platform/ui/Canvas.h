// The root of an interface tree. Its elements are laid out in reference-resolution units and
// scaled to the screen: the scale is the screen/reference ratio of width and of height blended
// (geometrically) by matchWidthOrHeight (0 follows the width, 1 the height). With fitInside the
// scale is instead the smaller of the two ratios, against the reference turned to the screen's
// orientation: the whole reference area fits on any screen (4:3, 21:9) and the extra room goes
// to the anchors; at 16:9 and 9:16 both give the same. Canvases draw in ascending sortingOrder.
// A root object with interface elements and no Canvas draws as if it had one with these defaults.
//
// rightToLeft mirrors the whole tree for a language read right to left: each element sits at the
// mirror image of its place in its parent (anchors, pivot, position), labels aligned left align
// right and the other way round, horizontal fills grow from the right, grids and rows run right
// to left and horizontal scroll views start at their right end. An element whose RectTransform
// says keepDirection is laid out as written, with everything inside it.
// digitZero, when set, draws the ASCII digits of its labels in the script whose zero it names
// (U+06F0: Persian), except in a text with Latin letters (a name, a version) and under an
// element that keeps its direction; the texts themselves keep what code wrote.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace zantiro {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    bool fitInside = false;
    bool rightToLeft = false;
    char32_t digitZero = 0;  // 0: digits as written

    static float scaleFor(Vec2 reference, float match, int screenWidth, int screenHeight);
    static float fitScale(Vec2 reference, int screenWidth, int screenHeight);
    float scaleFactor(int screenWidth, int screenHeight) const {
        return fitInside ? fitScale(referenceResolution, screenWidth, screenHeight)
                         : scaleFor(referenceResolution, matchWidthOrHeight, screenWidth, screenHeight);
    }
};

}  // namespace zantiro
