// The camera, the screen shake, the missed-collectible check and the flying coin.
#include "core/RunPalette.h"
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIAnimator.h"
#include "player/CameraController.h"
#include "player/CameraShake.h"
#include "player/VehicleSet.h"
#include "support/RunScene.h"

namespace zantiro::test {
namespace {

// Checks the effects around a run one by one, mostly by putting objects in place by hand, stepping
// a few frames and reading positions, colours and flags. Only the test of the following camera
// rolls a vehicle. The game state decides much of the outcome: in PreGameOver the camera stops
// following, so the shake tests set it to have the shake alone move the camera, and a missed item
// is left where it is after GameOver.
CameraController& camera(RunWorld& w) { return *w.pc->camera->GetComponent<CameraController>(); }

// Removal and the broken streak are separate results: an item of another colour is cleared away
// once passed, but only one of the vehicle's own colour, 3 here, costs the streak. The limit is
// strict, so exactly 10 units past does nothing yet.
struct MissCase {
    const char* name;
    const char* item;
    float behind;          // the player's distance past the item
    GameState state;
    bool removed;
    bool streakBroken;
};

class MissedCollectible : public ::testing::TestWithParam<MissCase> {};

TEST_P(MissedCollectible, GoesOnceThePlayerIsTenUnitsPast) {
    const MissCase& c = GetParam();
    RunWorld w;  // no vehicles: the controller stays where the test puts it
    // The Ref turns null when its object is destroyed, which is how the removal is seen below.
    Ref<SceneObject> item = &w.place(c.item, 0, 500);
    // The state a streak of 25 leaves, set by hand: past 20, so 2 points per item, the fire shield
    // up and the fill at 25 / 20 = 1.25.
    w.gm->CountPerfect = 25;
    w.gm->IncreasePerfect = 2;
    w.pc->vehicles().fireShield->SetActive(true);
    w.ui->ShieldFill->fillAmount = 1.25f;
    w.gm->setGameState(c.state);
    w.pc->transform().setPosition({0, 0, 500 + c.behind});
    w.step(2);
    EXPECT_EQ(!item, c.removed);
    EXPECT_EQ(w.gm->CountPerfect, c.streakBroken ? 0 : 25);
    // A miss drops the points to 1, so the next collectible still scores; a crash would drop them
    // to 0.
    EXPECT_EQ(w.gm->IncreasePerfect, c.streakBroken ? 1 : 2);
    EXPECT_EQ(w.pc->vehicles().fireShield->activeSelf(), !c.streakBroken);
    EXPECT_FLOAT_EQ(w.ui->ShieldFill->fillAmount, c.streakBroken ? 0 : 1.25f);
    EXPECT_EQ(w.ui->LbLMiss->GetComponent<UIAnimator>()->current == "FadeOut", c.streakBroken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissedCollectible,
    ::testing::Values(MissCase{"ownColour", "Collect3", 10.5f, GameState::Playing, true, true},
                      MissCase{"exactlyTen", "Collect3", 10, GameState::Playing, false, false},
                      MissCase{"otherColour", "Collect1", 10.5f, GameState::Playing, true, false},
                      MissCase{"afterGameOver", "Collect3", 30, GameState::GameOver, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, FollowsForwardAndUpButStaysCentred) {
    RunWorld w;
    w.roll();
    CameraController& cam = camera(w);
    EXPECT_EQ(cam.followOffset(), (Vec3{0, 20, -30})) << "taken from the scene at start";
    Vec3 p = w.car().transform().position();
    w.car().transform().setPosition({12, p.y, p.z});
    w.step();
    // Both are read after the step, since the vehicle rolls on during it and the camera is
    // measured from where it is now.
    const Vec3 car = w.car().transform().position(), eye = cam.transform().position();
    EXPECT_FLOAT_EQ(eye.x, 0);
    EXPECT_NEAR(eye.y, car.y + 20, 1e-3f);
    EXPECT_NEAR(eye.z, car.z - 30, 1e-3f);
    // A crash freezes it (so the shake is not followed away).
    w.gm->setGameState(GameState::PreGameOver);
    // A camera that still followed would move 50 units on with the vehicle.
    w.car().transform().setPosition(car + Vec3{0, 0, 50});
    w.step();
    EXPECT_EQ(cam.transform().position(), eye);
}

TEST(Camera, SideEffectsTakeOnlyTheThreeColours) {
    RunWorld w;
    CameraController& cam = camera(w);
    auto side = [&] { return cam.SideParticle->GetComponent<ParticleSystem>()->startColor; };
    const Color before = side();
    cam.ChangeColor(0);
    // 0 and 4 lie just outside the accepted 1 to 3 and leave the colour alone. The palette counts
    // from 0, so colour 2 is kNormal[1].
    cam.ChangeColor(4);
    EXPECT_EQ(side(), before);
    cam.ChangeColor(2);
    EXPECT_EQ(side(), (RunPalette::kNormal[1]));
    EXPECT_EQ(cam.SideParticle1->GetComponent<ParticleSystem>()->startColor, side());
}

TEST(CameraShake, RunsOnRealTimeWhileTheGameIsFrozen) {
    RunWorld w;
    CameraShake* shake = CameraShake::instance();
    ASSERT_NE(shake, nullptr);
    const Vec3 rest = shake->transform().localPosition();
    w.gm->setGameState(GameState::PreGameOver);  // the camera no longer follows
    Time::setTimeScale(0);
    w.step();
    CameraShake::Shake(0.25f, 4);
    bool moved = false;
    float realElapsed = 0;
    // The shake is over when the camera is back at exactly its resting place. The shake has to
    // displace the camera at once for the loop to start, and the 1 s cap ends the loop if it never
    // comes back.
    while (shake->transform().localPosition() != rest && realElapsed < 1) {
        moved = true;
        w.step(1, 0.01f);
        realElapsed += 0.01f;
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(realElapsed, 0.25f, 0.025f);
    EXPECT_EQ(shake->transform().localPosition(), rest);
}

TEST(CameraShake, ANewShakeRestsWhereTheLastOneLeftTheCamera) {
    RunWorld w;
    CameraShake* shake = CameraShake::instance();
    const Vec3 rest = shake->transform().localPosition();
    w.gm->setGameState(GameState::PreGameOver);
    CameraShake::Shake(0.3f, 4);
    w.step(6);  // 0.1 s
    const Vec3 displaced = shake->transform().localPosition();
    // Without a displacement at this moment the last check could not tell the new resting place
    // from the old one.
    ASSERT_NE(displaced, rest);
    CameraShake::Shake(0.1f, 1);
    // Long enough for both shakes to run out, so the first, due to end at 0.3 s, must not put the
    // camera back to its earlier place either.
    w.run(0.5f);
    EXPECT_EQ(shake->transform().localPosition(), displaced);
}

TEST(FlyingCoin, FliesAheadShrinkingAndGoes) {
    RunWorld w;
    w.pc->transform().setPosition({0, 0, 300});
    SceneObject* coin = w.engine().Instantiate(w.engine().findTemplate("FlyingCoin"), {5, 3, 290}, Quat{});
    // The raw pointer may be used only while this Ref is set, as the coin destroys itself.
    Ref<SceneObject> ref = coin;
    w.step(1, 0.01f);  // it sets off
    w.step(1, 0.14f);
    ASSERT_TRUE(ref);
    // At 0.15 s the coin, which started behind the player at z 290, is already ahead of it, higher
    // than its start and smaller. By 0.35 s it must be gone.
    const Vec3 mid = coin->transform().position();
    EXPECT_GT(mid.z, 300);
    EXPECT_LT(mid.z, 340);
    EXPECT_GT(mid.y, 3);
    EXPECT_LT(coin->transform().localScale().x, 3);
    w.step(2, 0.1f);
    EXPECT_FALSE(ref) << "it removes itself at the end of its flight";
}

}  // namespace
}  // namespace zantiro::test
