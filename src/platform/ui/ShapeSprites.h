// Built-in interface sprites drawn in code: an Image whose sprite reads "shape:NAME" gets a white
// anti-aliased shape to tint, so icons need no image files. Names: "star" (five points), "gem"
// (a cut stone), "flame", "disc", "note" (an eighth note), "hand" (a hand pointing up), "play"
// (a triangle pointing right, rounded at its corners), "video" (a film camera).
#pragma once

#include <string>

#include "platform/render/Bitmap.h"

namespace zantiro {

namespace shapes {

// Null for a name that is not one of the above.
BitmapPtr make(const std::string& name, int sizePx = 128);

}  // namespace shapes

}  // namespace zantiro
