// The road's bend from the song's loudness: where the road ahead climbs and dips, and that the
// road under and behind the vehicle stays where physics has it.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldBend.h"
#include "platform/rhythm/LoudnessTrack.h"
#include "platform/rhythm/RhythmData.h"
#include "platform/rhythm/RhythmPlayer.h"
#include "player/LoudnessBend.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

// Quiet (0.2) but for a loud passage (1) from 7 s to 14 s, on a 0.1 s grid.
LoudnessTrack song() {
    std::vector<float> levels(300, 0.2f);
    for (int i = 70; i < 140; ++i) levels[i] = 1.0f;
    return LoudnessTrack(0.1, levels);
}

TEST(LoudnessBend, ClimbsIntoLoudPassagesAndDipsIntoQuietOnesAhead) {
    LoudnessBend bend;
    bend.height = 8;
    bend.rampDistance = 80;
    bend.ahead = 600;
    const RunPace pace{100, 66};  // 100 units a second from z 66: song time t is at z 66 + 100 t
    auto zAt = [&](double t) { return pace.originZ + pace.bpm * t; };
    struct Case {
        const char* what;
        double vehicleAt;  // song seconds
        double aheadUnits;
        float height;
    } cases[] = {
        {"under the vehicle", 5, 0, 0},
        {"behind it, where the camera is", 5, -30, 0},
        {"quiet ahead of a quiet vehicle", 5, 150, 0},
        {"the loud passage ahead climbs", 5, 300, 8 * 0.8f},
        {"from inside it, the quiet after it dips", 12, 300, -8 * 0.8f},
        {"loud all the way", 8, 300, 0},
        {"past the profile the last height holds", 12, 900, -8 * 0.8f},
    };
    for (const Case& c : cases) {
        const double z = zAt(c.vehicleAt);
        const BendProfile p = bend.profileFor(song(), z, pace);
        EXPECT_NEAR(p.at(static_cast<float>(z + c.aheadUnits)), c.height, 0.05f) << c.what;
    }
    // Growing in: half way through the ramp the loud passage only starts to lift.
    const BendProfile near = bend.profileFor(song(), zAt(6.6), pace);
    const float lifted = near.at(static_cast<float>(zAt(6.6) + 40));
    EXPECT_GT(lifted, 0.5f);
    EXPECT_LT(lifted, 8 * 0.8f * 0.6f);
}

TEST(LoudnessBend, FlatWithoutLoudnessOrPace) {
    LoudnessBend bend;
    EXPECT_EQ(bend.profileFor(LoudnessTrack(), 500, RunPace{100, 66}).stepZ, 0);
    EXPECT_EQ(bend.profileFor(song(), 500, RunPace{0, 66}).stepZ, 0);
    EXPECT_EQ(BendProfile{}.at(123), 0);
}

// In the game scene the main camera bends its view from the song being played, and draws the
// road straight while there is no song or it has no loudness.
TEST(LoudnessBend, TheMainCameraBendsFromTheRunsSong) {
    test::GameWorld world;
    world.loadScene("Main");
    world.step();
    PlayerController* pc = GameManager::Instance()->playerController.get();
    Camera* cam = Camera::main();
    ASSERT_TRUE(pc && cam && pc->player);
    const WorldBend* bend = cam->gameObject().GetComponent<WorldBend>();
    ASSERT_NE(bend, nullptr);
    EXPECT_EQ(bend->profile.stepZ, 0) << "no song yet";

    pc->run().setTempo(50);
    auto data = std::make_shared<RhythmData>();
    data->addTrack(OnsetTrack());
    data->addTrack(BeatTrack());
    pc->player->setSong(nullptr, data);
    world.step();
    EXPECT_EQ(bend->profile.stepZ, 0) << "rhythm data without loudness";

    auto loud = std::make_shared<RhythmData>(*data);
    loud->addTrack(song());
    pc->player->setSong(nullptr, loud);
    world.step();
    const float z = pc->transform().position().z;  // song time 0: the loud passage is 350 units on
    EXPECT_GT(bend->profile.stepZ, 0);
    EXPECT_EQ(bend->profile.at(z), 0);
    EXPECT_GT(bend->profile.at(z + 400), 1);
}

}  // namespace
}  // namespace zantiro
