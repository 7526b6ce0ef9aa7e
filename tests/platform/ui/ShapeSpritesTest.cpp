// Built-in icon shapes: white, filled where the shape is, clear outside, soft at the edge.
#include <gtest/gtest.h>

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
                          {"note", 0.37f, 0.78f, 0.25f, 0.3f}};  // the head; left of the stem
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

}  // namespace
}  // namespace zantiro
