// Built-in icon shapes: white, filled where the shape is, clear outside, soft at the edge.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ShapeSprites.h"

namespace zantiro {
namespace {

int alphaAt(const Bitmap& b, float fx, float fy) {
    return b.pixel(static_cast<int>(fx * (b.width - 1)), static_cast<int>(fy * (b.height - 1)))[3];
}

TEST(ShapeSprites, EachShapeIsFilledInsideAndClearOutside) {
    struct Case {
        const char* name;
        float inX, inY;    // a point inside
        float outX, outY;  // a point outside
    };
    const Case cases[] = {{"star", 0.5f, 0.5f, 0.5f, 0.95f},  // between the two lower points
                          {"gem", 0.5f, 0.4f, 0.08f, 0.85f},
                          {"flame", 0.5f, 0.7f, 0.1f, 0.1f},
                          {"disc", 0.5f, 0.5f, 0.02f, 0.02f},
                          {"note", 0.37f, 0.78f, 0.25f, 0.3f},  // the head; left of the stem
                          {"play", 0.5f, 0.5f, 0.8f, 0.25f},    // above the slope to the tip
                          {"video", 0.35f, 0.5f, 0.685f, 0.5f}};  // the body; between it and the lens
    for (const Case& c : cases) {
        BitmapPtr b = shapes::make(c.name, 64);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(alphaAt(*b, c.inX, c.inY), 255) << c.name;
        EXPECT_EQ(alphaAt(*b, c.outX, c.outY), 0) << c.name;
        int soft = 0;
        for (size_t i = 3; i < b->rgba.size(); i += 4) soft += b->rgba[i] > 0 && b->rgba[i] < 255;
        EXPECT_GT(soft, 0) << c.name << ": edges are anti-aliased";
    }
    EXPECT_EQ(shapes::make("no such shape"), nullptr);
}

// The play triangle sits in a round control: its weight on the centre, narrowing smoothly to its
// tip (no steps: every column to the right is shorter than the one before).
TEST(ShapeSprites, PlayIsACentredTriangle) {
    BitmapPtr b = shapes::make("play", 64);
    ASSERT_NE(b, nullptr);
    double sum = 0, sumX = 0, sumY = 0;
    std::vector<int> column(64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int a = b->pixel(x, y)[3];
            sum += a, sumX += a * (x + 0.5), sumY += a * (y + 0.5);
            column[static_cast<size_t>(x)] += a;
        }
    EXPECT_NEAR(sumX / sum / 64, 0.5, 0.02);
    EXPECT_NEAR(sumY / sum / 64, 0.5, 0.02);
    for (int x = 26; x < 52; ++x) EXPECT_LT(column[static_cast<size_t>(x + 1)], column[static_cast<size_t>(x)]) << x;
}

}  // namespace
}  // namespace zantiro
