// The run controller's three coloured copies of the vehicle, the colour switch, the revive
// shields and the roadside colours.
#include "core/RunPalette.h"
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/VideoPlayer.h"
#include "player/CameraController.h"
#include "player/VehicleSet.h"
#include "support/RunScene.h"

namespace zantiro::test {
namespace {

// Builds a small run scene for each test, drives its run controller and reads the result back from
// the vehicle copies, the camera and the scenery materials. The copies are addressed by colour
// number, 1 to 3, and 3 is the active one after loading. Tests load the cars before switching
// colour, finishing or tearing down. Positions, parents and the camera target are checked straight
// after a call, while scales and material colours are read only after some frames have been
// stepped.
CameraController& camera(RunWorld& w) { return *w.pc->camera->GetComponent<CameraController>(); }
Vec3 at(const Ref<SceneObject>& o) { return o->transform().position(); }
Vec3 scaleOf(const Ref<SceneObject>& o) { return o->transform().localScale(); }
Vec3 scaleOf(const Ref<Collider>& c) { return c->transform().localScale(); }

TEST(Vehicles, ThreeCopiesTheGreenOneActiveTheOthersShrunkBelowIt) {
    RunWorld w;
    // Called on the controller directly, with no frames run in between, so the checks up to the
    // run below see the state loading itself leaves: copy 3 at z 66 and the others at 66 - 40 =
    // 26.
    w.pc->LoadCars();
    ASSERT_TRUE(w.pc->vehicles().copy(1).car && w.pc->vehicles().copy(2).car && w.pc->vehicles().copy(3).car);
    EXPECT_EQ(at(w.pc->vehicles().copy(3).car), (Vec3{0.24f, 2.5f, 66}));
    EXPECT_EQ(at(w.pc->vehicles().copy(1).car), (Vec3{0.24f, 2.5f, 26})) << "waiting 40 behind until placed";
    EXPECT_EQ(at(w.pc->vehicles().copy(2).car), (Vec3{0.24f, 2.5f, 26}));
    // All three share one name, so a lookup by name can't tell them apart; use the colour number.
    for (const auto& car : {w.pc->vehicles().copy(1).car, w.pc->vehicles().copy(2).car, w.pc->vehicles().copy(3).car})
        EXPECT_EQ(car->name(), "Car");
    EXPECT_EQ(w.pc->vehicles().copy(3).body.get(), &w.pc->vehicles().copy(3).car->transform().GetChild(1)->gameObject());
    EXPECT_EQ(scaleOf(w.pc->vehicles().copy(1).volume), (Vec3{3, 3, 3}));
    EXPECT_EQ(w.pc->run().colour(), 3);
    EXPECT_EQ(camera(w).playerTransform.get(), w.pc->vehicles().copy(3).car.get());
    EXPECT_EQ(w.pc->vehicles().fireShield->transform().parent(), &w.pc->vehicles().copy(3).car->transform());
    EXPECT_EQ(w.sound->musicState, PlayingState::Paused) << "the song waits for the first touch";
    EXPECT_TRUE(camera(w).WindParticle->activeSelf());

    w.run(0.25f);
    // Hiding is done by scale: the copies not in use go to zero, their collider volume with them,
    // though that volume was still 3 right after loading.
    EXPECT_EQ(scaleOf(w.pc->vehicles().copy(3).car), (Vec3{3, 3, 3}));
    for (const auto& hidden : {w.pc->vehicles().copy(1).car, w.pc->vehicles().copy(2).car}) EXPECT_EQ(scaleOf(hidden), Vec3{});
    EXPECT_EQ(scaleOf(w.pc->vehicles().copy(2).volume), Vec3{});
    const Vec3 green = at(w.pc->vehicles().copy(3).car);
    const Vec3 pink = at(w.pc->vehicles().copy(1).car);
    EXPECT_FLOAT_EQ(pink.x, green.x);
    // The tolerance grows with the tempo: at 120 it is 0.5 * 120 / 60 = 1 unit, far below the 40
    // units that separated the copies at the start.
    EXPECT_NEAR(pink.z, green.z, 0.5f * w.opt.bpm / 60) << "placed under it, and both roll on";
    // The hidden copies sit 10 lower (2.5 against -7.5 in the switch test); 9.9 leaves room for
    // rounding.
    EXPECT_LT(pink.y, green.y - 9.9f);
    EXPECT_TRUE(w.overlay());
    EXPECT_FALSE(w.ui->loadingScreen->activeSelf());
}

struct HintCase {
    const char* name;
    bool seen;
};

class FirstReadyRun : public ::testing::TestWithParam<HintCase> {};

TEST_P(FirstReadyRun, ShowsTheHowToPlayPanelOnlyTheFirstTime) {
    RunWorld w({.howToPlaySeen = GetParam().seen});
    w.loadCars();
    EXPECT_EQ(w.ui->HowToPlay->activeSelf(), !GetParam().seen);
    // The default of 0 makes a missing key fail, so the flag must be stored after the first run
    // and still be there after a later one.
    EXPECT_EQ(w.prefs().GetInt("ForFirstTimeHint", 0), 1);
    EXPECT_TRUE(w.overlay());
}

INSTANTIATE_TEST_SUITE_P(Hint, FirstReadyRun, ::testing::Values(HintCase{"first", false}, HintCase{"later", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One colour to switch to and what must follow from it: the shield's local scale and the camera's
// side particle colour.
struct SwitchCase {
    const char* name;
    int colour;
    float shieldScale;
    Color side;
};

class ColourSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ColourSwitch, MovesAllThreeCopiesAndRehangsTheShield) {
    const SwitchCase& c = GetParam();
    RunWorld w;
    w.loadCars();
    // Taken off first, so that the parent check below passes only if the switch hangs it again.
    // This matters for sameGreen, where the shield already rode on copy 3.
    w.pc->vehicles().fireShield->transform().SetParent(nullptr);
    w.pc->ApplyColorFrom(c.colour, {5, 1, 500});
    EXPECT_EQ(w.pc->run().colour(), c.colour);
    // Only x and z come from the given position. Its y of 1 is not used: the chosen copy lands at
    // 2.5 and the other two at -7.5.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(w.pc->car(k)->transform().position(), (Vec3{5, k == c.colour ? 2.5f : -7.5f, 500})) << k;
    SceneObject* active = w.pc->car(c.colour);
    EXPECT_EQ(w.pc->vehicles().fireShield->transform().parent(), &active->transform());
    EXPECT_FLOAT_EQ(w.pc->vehicles().fireShield->transform().localScale().x, c.shieldScale);
    EXPECT_EQ(camera(w).playerTransform.get(), active);
    EXPECT_EQ(camera(w).SideParticle->GetComponent<ParticleSystem>()->startColor, c.side);
    // The positions above hold at once, but the scales are checked only after these frames.
    w.step(8);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(w.pc->car(k)->transform().localScale().x, k == c.colour ? 3 : 0) << k;
}

// Colours count from 1 and the palette from 0, so colour 3 expects kNormal[2].
INSTANTIATE_TEST_SUITE_P(
    Colours, ColourSwitch,
    ::testing::Values(SwitchCase{"sameGreen", 3, 1.5f, RunPalette::kNormal[2]},
                      SwitchCase{"pink", 1, 2, RunPalette::kNormal[0]}, SwitchCase{"blue", 2, 1.5f, RunPalette::kNormal[1]}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Vehicles, AColourOutsideTheThreeLeavesTheCopiesWhereTheyAre) {
    RunWorld w;
    w.loadCars();
    const Vec3 green = at(w.pc->vehicles().copy(3).car);
    w.pc->ApplyColorFrom(4, {9, 1, 900});
    w.step(8);
    // Only x is compared, because z may change as the vehicle rolls; a switch that went through
    // would have put x at 9.
    EXPECT_EQ(at(w.pc->vehicles().copy(3).car).x, green.x);
    EXPECT_EQ(scaleOf(w.pc->vehicles().copy(3).car).x, 3) << "still the one seen";
}

TEST(Vehicles, WithoutATempoTheVehiclesStandStill) {
    RunWorld w({.bpm = 0});
    w.roll();
    const float z = at(w.pc->vehicles().copy(3).car).z;
    w.run(1);
    EXPECT_FLOAT_EQ(at(w.pc->vehicles().copy(3).car).z, z);
    // Pins z to the loading position as well: the comparison above would still pass if the vehicle
    // had moved during roll().
    EXPECT_FLOAT_EQ(z, 66);
}

TEST(Vehicles, ReviveShieldsRideOnEveryCopyInItsColour) {
    RunWorld w;
    w.loadCars();
    w.pc->ActiveCar();
    for (int k = 1; k <= 3; ++k) {
        SceneObject* car = w.pc->car(k);
        std::vector<ParticleSystem*> effects;
        // The fire shield hangs under the active copy and is a particle system too, so it is left
        // out; otherwise copy 3 would count two.
        for (ParticleSystem* p : car->GetComponentsInChildren<ParticleSystem>(true))
            if (&p->gameObject() != w.pc->vehicles().fireShield.get()) effects.push_back(p);
        // Has to stop the test on failure, since effects[0] is read next.
        ASSERT_EQ(effects.size(), 1u) << k;
        EXPECT_EQ(effects[0]->transform().parent(), &car->transform());
        EXPECT_EQ(effects[0]->transform().localScale(), (Vec3{3, 3, 3}));
        EXPECT_EQ(effects[0]->startColor, PlayerController::effectColor(k));
    }
}

TEST(Vehicles, AtTheFinishTheCameraStaysWithItAndTheWindStops) {
    RunWorld w;
    w.loadCars();
    SceneObject& finish = w.place("Finish", -1.5f, 900);
    w.pc->gameComplete(finish);
    EXPECT_EQ(camera(w).playerTransform.get(), &finish);
    EXPECT_FALSE(camera(w).WindParticle->activeSelf());
}

TEST(Vehicles, TearDownRemovesTheCopiesButKeepsTheShield) {
    RunWorld w;
    w.loadCars();
    w.pc->StorePillars();
    // This reference doesn't keep the vehicle alive: it tests false once the object is destroyed,
    // which is checked after a frame.
    Ref<SceneObject> green = w.pc->vehicles().copy(3).car;
    w.pc->DestroyPlane();
    w.step();
    EXPECT_FALSE(green);
    EXPECT_FALSE(w.pc->vehicles().copy(1).car);
    EXPECT_TRUE(w.pc->scenery().pillars.empty());
    EXPECT_TRUE(w.pc->vehicles().fireShield) << "scene content that rode on a vehicle";
}

// Scenery in front of the camera and behind it.
nlohmann::json scenery() {
    // The marker component decides the list a piece is stored in: RightSideBg goes to the pillars,
    // LeftSideBg to the sides.
    auto piece = [](const char* name, const char* marker, Vec3 p) {
        return nlohmann::json{{"name", name},
                              {"position", {p.x, p.y, p.z}},
                              {"components",
                               {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"size", {2, 10, 2}}}, {{"type", marker}}}}};
    };
    return {piece("PillarAhead", "RightSideBg", {20, 5, 200}), piece("PillarBehind", "RightSideBg", {20, 5, -200}),
            piece("SideAhead", "LeftSideBg", {-30, 0, 200})};
}

TEST(Scenery, TakesTheRunColourWhereACameraSeesIt) {
    RunWorld w({.extraObjects = scenery()});
    w.render();
    w.pc->StorePillars();
    ASSERT_EQ(w.pc->scenery().pillars.size(), 2u);
    ASSERT_EQ(w.pc->scenery().sides.size(), 1u);
    w.step(2);
    // Looks the object up again on each call, so checks after a later step read the current
    // colours.
    auto material = [&](const char* name) { return w.engine().Find(name)->GetComponent<MeshRenderer>()->material(); };
    // No music: the rails are at their low between-beats level.
    const float k = PlayerController::kRailGlowLow;
    // Pillars and sides take different colours of the same run colour: Maincolor3 and color3 here.
    // The glow level scales red, green and blue but leaves alpha as it is.
    const Color side = w.gm->color3, pillar = w.gm->Maincolor3;
    EXPECT_EQ(material("PillarAhead").GetColor("_Color"), (Color{pillar.r * k, pillar.g * k, pillar.b * k, pillar.a}));
    EXPECT_EQ(material("SideAhead").GetColor("_Color"), (Color{side.r * k, side.g * k, side.b * k, side.a}));
    EXPECT_EQ(material("SideAhead").GetColor("_EmissionColor"), (Color{side.r * k, side.g * k, side.b * k, side.a}));
    EXPECT_EQ(material("PillarAhead").GetColor("_EmissionColor"),
              (Color{pillar.r * k, pillar.g * k, pillar.b * k, pillar.a}));
    EXPECT_EQ(material("PillarBehind").GetColor("_Color"), Color::white()) << "not seen: left alone";
    // Once seen it catches up.
    w.pc->run().setColour(1);
    // Moves it from z -200 to just beyond PillarAhead, which is in view.
    w.engine().Find("PillarBehind")->transform().setPosition({20, 5, 210});
    w.step(2);
    const Color one = w.gm->Maincolor1;
    EXPECT_EQ(material("PillarBehind").GetColor("_Color"), (Color{one.r * k, one.g * k, one.b * k, one.a}));
    // A piece coloured before follows the new run colour too, so the first colouring isn't final.
    EXPECT_EQ(material("PillarAhead").GetColor("_Color"), (Color{one.r * k, one.g * k, one.b * k, one.a}));
}

}  // namespace
}  // namespace zantiro::test
