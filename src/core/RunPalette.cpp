/*
 * Picks a run colour from one of two palettes, with the preference cached in function statics.
 */
#include "core/RunPalette.h"

#include "core/Platform.h"

namespace zantiro {

bool RunPalette::colourBlind() {
    if (forcedOn) return true;
    // Every run-coloured object asks each frame: read the store once per frame.
    static long long readFrame = -1;
    static bool on = false;
    static const Engine* readFrom = nullptr;
    Engine& e = Engine::current();
    // The engine is compared as well, because a new one can reach the same frame number.
    if (readFrame != e.frameCount() || readFrom != &e) {
        readFrame = e.frameCount();
        readFrom = &e;
        PreferenceStore* prefs = e.services().prefs;
        // Without a preference store the normal palette applies.
        on = prefs && prefs->GetInt("ColourBlind", 0) == 1;
    }
    return on;
}

Color RunPalette::colour(int no, bool colourBlindPalette) {
    // Colour numbers start at 1 and array indices at 0.
    if (no < 1 || no > 3) return Color::white();
    return (colourBlindPalette ? kColourBlind : kNormal)[static_cast<size_t>(no - 1)];
}

Color RunPalette::colour(int no) {
    return colour(no, colourBlind());
}

}  // namespace zantiro
