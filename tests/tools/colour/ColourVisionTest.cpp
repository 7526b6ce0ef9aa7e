// The colour-difference and vision-simulation maths behind the colour-blind palette, and the
// palette itself: its three colours stay apart for every simulated vision.
#include <gtest/gtest.h>

#include "ColourVision.h"
#include "core/RunPalette.h"

namespace zantiro::colour {
namespace {

// Tests the colour-difference and simulation functions against known values, then applies both to
// the palettes. Colours start as RGB, pass through simulate and toLab, and end in ciede2000, which
// gives one distance per pair. The smallest helper reduces those distances to a palette's worst
// case, which the last test compares with fixed limits.
TEST(Ciede2000, MatchesPublishedReferencePairs) {
    // Sharma, Wu and Dalal (2005), table 1: pairs 1, 7, 13, 17, 25 and 34.
    struct Pair {
        Lab a, b;
        double de;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(ciede2000(p.a, p.b), p.de, 1e-4);
        EXPECT_NEAR(ciede2000(p.b, p.a), p.de, 1e-4);  // symmetric
    }
}

TEST(VisionSimulation, GreysStayGreyAndRedAndGreenMeetForTheRedGreenTypes) {
    for (Vision v : kVisions)
        for (double g : {0.0, 0.2, 0.5, 1.0}) {
            const Rgb s = simulate({g, g, g}, v);
            // A grey has equal channels, so every simulated channel is held to the same g, within
            // 0.01.
            for (double c : s) EXPECT_NEAR(c, g, 0.01) << visionName(v) << " " << g;
        }
    const Lab red = toLab({0.8, 0.3, 0.1}), green = toLab({0.45, 0.5, 0.1});
    const double normal = ciede2000(red, green);
    for (Vision v : {Vision::Protanopia, Vision::Deuteranopia}) {
        const double seen = ciede2000(toLab(simulate({0.8, 0.3, 0.1}, v)), toLab(simulate({0.45, 0.5, 0.1}, v)));
        // The distance without simulation is the yardstick: the simulated pair must lose more than
        // half of it.
        EXPECT_LT(seen, normal / 2) << visionName(v);
    }
}

double smallest(const std::array<Color, 3>& p, Vision v) {
    double m = 1e9;
    // Starting j at i + 1 visits the pairs 0-1, 0-2 and 1-2, so no colour is compared with itself.
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j)
            m = std::min(m, ciede2000(toLab(simulate({p[i].r, p[i].g, p[i].b}, v)),
                                      toLab(simulate({p[j].r, p[j].g, p[j].b}, v))));
    return m;
}

// Both palettes keep their three colours apart for every vision (the game's by 30, so that with
// the glow they are still 20 apart as drawn); the colour-blind mode adds the shapes.
TEST(RunPalettes, StayApartForEveryVision) {
    for (Vision v : kVisions) {
        EXPECT_GT(smallest(RunPalette::kColourBlind, v), 25) << visionName(v);
        EXPECT_GT(smallest(RunPalette::kNormal, v), 30) << visionName(v);
    }
}

}  // namespace
}  // namespace zantiro::colour
