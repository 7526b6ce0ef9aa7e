// The three run colours (vehicles, their collectibles and gates, their effects) in two palettes:
// the game's own and the colour-blind one; both stay apart under protanopia, deuteranopia and
// tritanopia, and the colour-blind mode adds a shape to each colour. The colour-blind palette is
// used when the player switched it on ("ColourBlind" = 1) or the run was started with it.
#pragma once

#include <array>

#include "platform/engine/Math.h"

namespace zantiro {

struct RunPalette {
    // Hot pink, sky cyan, violet: apart by 31 CIEDE2000 or more for normal vision and each
    // simulated deficiency, and clear of the gold coins, the yellow rails and the white finish.
    // (Greens cannot be: under red-green deficiencies they run into the rails and the coins.)
    static constexpr std::array<Color, 3> kNormal{Color{1, 0.08f, 0.22f, 1}, Color{0.1f, 0.82f, 1, 1},
                                                  Color{0.22f, 0.1f, 1, 1}};
    // Violet, teal, orange: the smallest CIEDE2000 difference of any two is above 27 for normal
    // vision and each simulated deficiency, and each keeps clear (above 18) of the gold coins, the
    // yellow road rails and the white finish (tools/colour prints the table).
    static constexpr std::array<Color, 3> kColourBlind{Color{0.625f, 0.375f, 1, 1}, Color{0, 0.75f, 0.625f, 1},
                                                       Color{0.75f, 0.375f, 0, 1}};

    static inline bool forcedOn = false;  // the run was started in colour-blind mode
    static bool colourBlind();
    // Colour 1..3 of the palette in use; white for any other number.
    static Color colour(int no);
    static Color colour(int no, bool colourBlindPalette);
};

}  // namespace zantiro
