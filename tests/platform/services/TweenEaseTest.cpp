/*
 * Checks a table of easing curves against known values. The two ends must be exact, so that a
 * tween can land on its target without rounding error, while the inner points allow a small
 * tolerance. Only the time is clamped to 0 to 1: Back and Elastic curves may leave that range on
 * the way, as OutBack does with 1.0876975 at half time.
 */
#include <gtest/gtest.h>

#include "platform/services/tween/Ease.h"

namespace zantiro {
namespace {

struct EaseCase {
    Ease curve;
    const char* name;
    float quarter, half;  // values at t = 0.25 and t = 0.5
};

// Worked by hand, OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375 and InOutCubic is 4 * 0.25 * 0.25 *
// 0.25 = 0.0625. Each InOut curve passes 0.5 at half time.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
    {Ease::InBack, "InBack", -0.0641366f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f},
    {Ease::InOutBack, "InOutBack", -0.0996818f, 0.5f},
    {Ease::InElastic, "InElastic", -0.0055243f, -0.0156250f},
    {Ease::OutElastic, "OutElastic", 0.9116117f, 1.0156250f},
    {Ease::InOutElastic, "InOutElastic", 0.0119694f, 0.5f},
};

TEST(Ease, EveryCurveRunsFromZeroToOneWithItsShape) {
    for (const EaseCase& c : kCases) {
        EXPECT_EQ(easeValue(c.curve, 0), 0.f) << c.name;
        EXPECT_EQ(easeValue(c.curve, 1), 1.f) << c.name;
        EXPECT_NEAR(easeValue(c.curve, 0.25f), c.quarter, 2e-5f) << c.name;
        EXPECT_NEAR(easeValue(c.curve, 0.5f), c.half, 2e-5f) << c.name;
        EXPECT_EQ(easeValue(c.curve, -0.5f), 0.f) << c.name << ": clamped below";
        EXPECT_EQ(easeValue(c.curve, 1.5f), 1.f) << c.name << ": clamped above";
    }
}

}  // namespace
}  // namespace zantiro
