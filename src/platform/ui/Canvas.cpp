/*
 * Computes the two kinds of canvas scale, with 1 as the fallback for sizes that are not positive.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zantiro {

float Canvas::scaleFor(Vec2 ref, float match, int w, int h) {
    if (ref.x <= 0 || ref.y <= 0 || w <= 0 || h <= 0) return 1;
    // Blending logarithms makes opposite ratios cancel: 2 and 0.5 at match 0.5 give 1, not 1.25.
    float lw = std::log2(w / ref.x), lh = std::log2(h / ref.y);
    return std::exp2(lerpf(lw, lh, clampf(match, 0, 1)));
}

float Canvas::fitScale(Vec2 ref, int w, int h) {
    if (ref.x <= 0 || ref.y <= 0 || w <= 0 || h <= 0) return 1;
    if ((h > w) != (ref.y > ref.x)) std::swap(ref.x, ref.y);
    return std::min(w / ref.x, h / ref.y);
}

}  // namespace zantiro
