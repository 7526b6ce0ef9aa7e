// The garage carousels on a small scene: layout, the drag threshold, snapping in both layouts,
// the spin's turn-back, buying with coins and storing the choice.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/CharacterManager.h"
#include "core/CoinManager.h"
#include "core/RoadManager.h"
#include "platform/engine/Time.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selection.h"
#include "selection/CharacterScroller.h"
#include "selection/Road.h"
#include "selection/RoadScroller.h"
#include "support/GameFixture.h"
#include "ui/UiVisibility.h"

namespace zantiro {
namespace {

using nlohmann::json;
constexpr float kTwoPi = 6.28318530718f;

// Appends the index, so "R" and 0 give "R0". The two overloads take both kinds of index the scenes
// count with.
std::string numbered(std::string prefix, size_t i) { return prefix += std::to_string(i); }
std::string numbered(std::string prefix, int i) { return prefix += std::to_string(i); }

// The shop's controls as scene objects. Unlock, Locked and Note start inactive, so a test that
// finds one of them shown knows the carousel switched it on.
json controls() {
    auto named = [](const char* name, const char* type, bool active = true) {
        // The JSON library reads a braced list of name and value pairs as an object, so the extra
        // braces around the type make an array holding one object.
        return json{{"name", name}, {"active", active}, {"components", {{{"type", type}}}}};
    };
    return {{"name", "Shop"},
            {"children",
             {named("Title", "Label"), named("Coins", "Label"), named("Price", "Label"), named("PriceIcon", "Image"),
              {{"name", "SelectGroup"}, {"children", {named("Select", "Button"), named("Selected", "Button")}}},
              named("Unlock", "Button", false), named("Locked", "Button", false), named("Note", "Label", false),
              named("Previous", "Button"), named("Next", "Button")}}};
}

// Maps the carousel's fields to the objects of controls() by path. Both carousels use it, and an
// object renamed there must be renamed here too.
json controlRefs() {
    return {{"Title", "Shop/Title"},          {"totalCoins", "Shop/Coins"},
            {"priceText", "Shop/Price"},      {"priceImg", "Shop/PriceIcon"},
            {"selectButon", "Shop/SelectGroup"}, {"ShowSelectButton", "Shop/SelectGroup/Select"},
            {"SelectedButton", "Shop/SelectGroup/Selected"}, {"unlockButton", "Shop/Unlock"},
            {"lockButton", "Shop/Locked"},     {"lockedNote", "Shop/Note"},
            {"keyArea", "Shop"},              {"previousButton", "Shop/Previous"},
            {"nextButton", "Shop/Next"}};
}

// Roads priced as given (0 = free), a road carousel in `style` around the origin.
json roadScene(const std::string& style, const std::vector<int>& prices) {
    // Started as an empty object and an empty array, so they keep those types even when no prices
    // are given.
    json templates = json::object(), roads = json::array();
    for (size_t i = 0; i < prices.size(); ++i) {
        const std::string key = numbered("R", i);
        json road = {{"type", "Road"}, {"roadName", numbered("road ", i)}, {"price", prices[i]},
                     {"isFree", prices[i] == 0}};
        templates[key] = {{"components", json::array({road})}};
        roads.push_back(key);
    }
    json scroller = {{"type", "RoadScroller"}, {"roadScrollerCamera", "Carousel/Camera"}, {"scrollerStyle", style},
                     {"roadScrollerRadius", 5}};
    // Merges the control paths into the component's own keys.
    scroller.update(controlRefs());
    json objects = {
        {{"name", "Services"},
         {"components",
          {{{"type", "CoinManager"}, {"executionOrder", -20}}, {{"type", "RoadManager"}, {"roads", roads}}}}},
        controls(),
        {{"name", "Carousel"},
         {"components", {scroller}},
         {"children", {{{"name", "Camera"}, {"components", {{{"type", "Camera"}}}}}}}}};
    return {{"scene", "Main"}, {"templates", templates}, {"objects", objects}};
}

// Loads a road scene with a chosen wallet and stored road, and gives the tests short ways to read
// the carousel and to press, drag and click.
class RoadCarousel : public ::testing::Test {
protected:
    // The preferences are written before the scene loads, because the carousel takes its opening
    // road from them as it starts. A test may call this again to begin anew: the road and the
    // coins are then set back, but a purchase flag is not touched.
    void load(const std::string& style, std::vector<int> prices, int stored = 0, int coins = 0) {
        world.input();
        world.prefs().SetInt("KESTO_CURRENT_ROAD", stored);
        world.prefs().SetInt("KESTO_COINS", coins);
        world.loadSceneJson(roadScene(style, prices));
        world.step();
    }
    RoadScroller& carousel() { return *RoadScroller::Instance(); }
    SceneObject& road(int i) { return *carousel().listRoad()[static_cast<size_t>(i)]; }
    Vec3 local(int i) { return road(i).transform().localPosition(); }
    // Hidden objects are searched too, since a plain search is not meant for them. A path that
    // leads nowhere also counts as not shown, so a check for false relies on the path being
    // spelled right.
    bool shown(const char* path) {
        SceneObject* o = world.engine().FindIncludingInactive(path);
        return o && o->activeInHierarchy();
    }
    // Calls the button directly, without a pointer or a hit test, so the button may lie anywhere
    // on the screen.
    void click(const char* path) { world.engine().FindIncludingInactive(path)->GetComponent<Button>()->Click(); }
    // A press at x, moved to each x in turn (one frame each), released or held.
    void drag(float from, const std::vector<float>& to, bool release = true) {
        // The press gets a frame of its own before the first move, so the moves are measured from
        // `from`. With `release` false the finger stays down and the caller has to lift it.
        auto& in = world.input();
        in.pointerDown({from, 300});
        world.step();
        for (float x : to) {
            in.pointerMove({x, 300});
            world.step();
        }
        if (release) {
            in.pointerUp();
            world.step();
        }
    }
    int wallet() { return CoinManager::Instance()->Coins; }

    test::GameWorld world;
};

// Roads stand 3 apart, so with road 1 stored the offsets are (i - 1) × 3: -3, 0 and 3. Only the
// centred road is scaled to 1.5 and brought forward to z 2.
TEST_F(RoadCarousel, LineLayoutCentresTheStoredRoadLargerAndForward) {
    load("Line", {0, 0, 0}, 1);
    EXPECT_TRUE(world.engine().Find("Carousel/Camera")->GetComponent<Camera>()->orthographic);
    EXPECT_FLOAT_EQ(local(0).x, -3);
    EXPECT_FLOAT_EQ(local(1).x, 0);
    EXPECT_FLOAT_EQ(local(2).x, 3);
    EXPECT_FLOAT_EQ(road(1).transform().localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(local(1).z, 2);
    EXPECT_FLOAT_EQ(local(0).z, 0);
    EXPECT_EQ(carousel().currentRoad(), &road(1));
    // The scene calls it "road 1"; the component turns the name to capitals, and that form is also
    // the key of its purchase flag.
    EXPECT_EQ(road(1).GetComponent<Road>()->roadName, "ROAD 1");
    EXPECT_EQ(road(1).layerName(), "CharacterSelectionUI");
}

TEST_F(RoadCarousel, TravelBelowTheThresholdMovesNothingAndKeepsTheSpin) {
    load("Line", {0, 0, 0}, 1);
    drag(100, {101, 102, 104}, false);
    EXPECT_FLOAT_EQ(local(1).x, 0) << "4 px is below the 5 px threshold";
    EXPECT_TRUE(carousel().isRotating());
    EXPECT_FALSE(carousel().hasMoved());
    // This step is 1 px, but 5 px since the press reaches the threshold, which therefore counts as
    // crossed when it is met exactly.
    world.input().pointerMove({105, 300});  // the travel added up, not lost
    world.step();
    EXPECT_GT(local(1).x, 0) << "moved with the finger, to the right";
    EXPECT_FALSE(carousel().isRotating());
    world.input().pointerUp();
    world.run(0.5f);
    EXPECT_NEAR(local(1).x, 0, 1e-4f) << "snapped back to the centre";
    EXPECT_TRUE(carousel().isRotating());
}

TEST_F(RoadCarousel, ATapNeitherStopsTheSpinNorSnaps) {
    load("Line", {0, 0, 0}, 1);
    // With no moves listed, this is a press and a release on the following frame.
    drag(100, {});
    EXPECT_TRUE(carousel().isRotating());
    // Still null, as no snap has picked a road.
    EXPECT_EQ(carousel().lastCurrent(), nullptr);
}

TEST_F(RoadCarousel, LineSnapEndsExactlyOnTheNearestRoadWithinSnapTime) {
    load("Line", {0, 0, 0, 0}, 1);
    drag(600, {560, 520, 480, 440, 400});  // to the left: the next road comes in
    // Read right after the release, so the test follows whichever road the snap chose instead of
    // assuming one. It only insists that the 200 px drag left road 1.
    SceneObject* target = carousel().currentRoad();
    ASSERT_NE(target, &road(1));
    world.run(0.32f);
    const int k = target->GetComponent<Road>()->roadSequenceNumber;
    EXPECT_NEAR(local(k).x, 0, 1e-4f);
    EXPECT_NEAR(local(k).z, 2, 1e-3f);
    EXPECT_NEAR(road(k).transform().localScale().x, 1.5f, 1e-3f);
    // The whole row must have moved with the target: with k = 2 the roads stand at -6, -3, 0 and
    // 3.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(local(i).x, 3.0f * static_cast<float>(i - k), 1e-3f) << i;
    EXPECT_TRUE(carousel().isRotating());
}

TEST_F(RoadCarousel, CircleAngleStaysInRangeAndSnapsToARoad) {
    load("Circle", {0, 0, 0, 0, 0}, 0);
    EXPECT_FALSE(world.engine().Find("Carousel/Camera")->GetComponent<Camera>()->orthographic);
    EXPECT_NEAR(local(0).z, -5, 1e-4f) << "road 0 stands at c + (0, 0, -radius)";
    auto& in = world.input();
    for (int dir : {-1, 1}) {  // both ways round, several turns each
        float x = 640;
        in.pointerDown({x, 300});
        world.step();
        // 240 moves of 60 px make 14400 px each way, enough to pass the 0 and 2π ends repeatedly.
        // The range is checked on each frame, since an angle that slips out for one frame could be
        // back by the end.
        for (int f = 0; f < 240; ++f) {
            x += 60.0f * static_cast<float>(dir);
            in.pointerMove({x, 300});
            world.step();
            ASSERT_GE(carousel().currentAngle(), 0);
            ASSERT_LE(carousel().currentAngle(), kTwoPi);
        }
        in.pointerUp();
        world.step();
        world.run(1.0f);
        const float space = carousel().angleSpace();
        // The resting road is worked out from the angle, as the test does not foresee where so
        // long a drag ends.
        const int k = Carousel::circleIndex(carousel().currentAngle(), space, 5);
        EXPECT_EQ(carousel().currentRoad(), &road(k));
        // The remainder folds whole turns away, so an angle of 6.28 counts as about -0.003 from
        // road 0 and not as a full turn off.
        EXPECT_NEAR(std::remainder(carousel().currentAngle() - space * static_cast<float>(k), kTwoPi), 0, 0.011f);
        // Follows from the angle's tolerance: 0.011 rad on a radius of 5 is 0.055 sideways, and
        // hardly any change in depth.
        EXPECT_NEAR(local(k).x, 0, 0.06f);
        EXPECT_LT(local(k).z, -4.99f);
    }
}

// The angle is divided by the space between roads, rounded and wrapped into 0 to 4. So 4.6 rounds
// to 5 and becomes 0, -0.6 rounds to -1 and becomes 4, and the halves 2.5 and 3.5 go to 2 and 4.
TEST(CircleIndex, RoundsHalvesToTheEvenNeighbourAndWraps) {
    struct Case {
        float ratio;
        int expected;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {0.49f, 0}, {4.6f, 0}, {-0.6f, 4}, {1.51f, 2}};
    // An angle space of 1 keeps the ratios exact.
    for (const Case& c : cases) EXPECT_EQ(Carousel::circleIndex(c.ratio, 1, 5), c.expected) << c.ratio;
    // The ratio here is about 4.9999, which rounds to 5 and wraps.
    EXPECT_EQ(Carousel::circleIndex(kTwoPi - 1e-4f, kTwoPi / 5, 5), 0) << "just below 2π is road 0";
}

TEST_F(RoadCarousel, KeysAndTheStickStepOneRoadAndTheCircleWrapsAround) {
    load("Circle", {0, 0, 0}, 0);
    world.input().keyPress(Key::Left);
    world.run(1.0f);
    EXPECT_EQ(carousel().currentRoad(), &road(2)) << "left of the first is the last";
    world.input().keyPress(Key::Right);
    world.run(1.0f);
    EXPECT_EQ(carousel().currentRoad(), &road(0));
    EXPECT_NEAR(local(0).x, 0, 0.06f);
    world.input().axis("Horizontal", 0.9f);  // a stick held over steps once
    world.run(1.5f);
    EXPECT_EQ(carousel().currentRoad(), &road(1));
    // The stick returns to the middle for a frame before it goes the other way, so the next push
    // is a new one.
    world.input().axis("Horizontal", 0);
    world.step();
    world.input().axis("Horizontal", -0.9f);
    world.run(1.0f);
    EXPECT_EQ(carousel().currentRoad(), &road(0));
}

// The arrows beside the name step one road, as the keys do; the line has ends (the arrow there
// cannot be pressed), the circle goes round.
TEST_F(RoadCarousel, TheArrowsStepOneRoadAndCannotBePressedPastALinesEnd) {
    // Reads the button's flag alone, whether or not the button is visible.
    auto pressable = [&](const char* path) {
        return world.engine().FindIncludingInactive(path)->GetComponent<Button>()->interactable;
    };
    load("Line", {0, 0, 0}, 0);
    EXPECT_FALSE(pressable("Shop/Previous"));
    EXPECT_TRUE(pressable("Shop/Next"));
    click("Shop/Next");
    world.run(1.0f);
    EXPECT_EQ(carousel().currentRoad(), &road(1));
    click("Shop/Next");
    world.run(1.0f);
    EXPECT_EQ(carousel().currentRoad(), &road(2));
    EXPECT_FALSE(pressable("Shop/Next"));
    click("Shop/Previous");
    world.run(1.0f);
    EXPECT_EQ(carousel().currentRoad(), &road(1));

    // Loads afresh on road 0, where the line had no way back; on the circle the same arrow stays
    // usable.
    load("Circle", {0, 0, 0}, 0);
    EXPECT_TRUE(pressable("Shop/Previous"));
    click("Shop/Previous");
    world.run(1.0f);
    EXPECT_EQ(carousel().currentRoad(), &road(2)) << "before the first is the last";
}

// The keys turn the carousel only while the focus is on its own controls or on nothing: on a
// control elsewhere (a tab) they move the focus and leave the carousel where it is.
TEST_F(RoadCarousel, KeysTurnTheCarouselOnlyWhileItHasTheFocus) {
    load("Line", {0, 0, 0}, 0);
    // Made at the top of the scene, outside Shop, which is the carousel's key area.
    SceneObject* tab = world.engine().CreateObject("Tab");
    tab->AddComponent<Button>();
    Selection::SetSelected(tab);
    world.input().keyPress(Key::Right);
    world.run(0.5f);
    EXPECT_EQ(carousel().currentRoad(), &road(0));
    // The Select button lies inside Shop, so with the focus on it the same key now turns the
    // carousel.
    Selection::SetSelected(world.engine().Find("Shop/SelectGroup/Select"));
    world.input().keyPress(Key::Right);
    world.run(0.5f);
    EXPECT_EQ(carousel().currentRoad(), &road(1));
    Selection::Clear();
    world.input().keyPress(Key::Right);
    world.run(0.5f);
    EXPECT_EQ(carousel().currentRoad(), &road(2));
}

TEST_F(RoadCarousel, ASpunRoadTurnsBackTheWayItCame) {
    load("Line", {0, 0}, 0);
    // The spin is halted so that the angle can be set by hand, then resumed from 350°. The short
    // way to 0° would be 10° forward, and the test wants the long way back.
    carousel().StopRotateCurrentRoad(false);
    road(0).transform().setLocalEulerAngles({0, 350, 0});
    carousel().StopRotateCurrentRoad(true);
    // One second at 180° a second leads from 350° to 170°; the tolerance of 4° allows about 0.02 s
    // of frame timing. The remaining 170° take 0.94 s, so the next second ends at rest.
    world.run(1.0f);
    const float y = road(0).transform().localEulerAngles().y;
    EXPECT_NEAR(y, 350 - 180, 4) << "back through 350°, 180° a second";
    world.run(1.0f);
    // Folded around zero, so an angle just under 360° passes as well as one just over 0°.
    EXPECT_NEAR(std::remainder(road(0).transform().localEulerAngles().y, 360.0f), 0, 0.01f);
}

TEST_F(RoadCarousel, TooFewCoinsBuyNothingAndShowLocked) {
    // The wallet is one coin short of the price, the closest a purchase can come to succeeding.
    load("Line", {0, 50}, 1, 49);
    world.step(3);
    EXPECT_TRUE(shown("Shop/Locked"));
    EXPECT_FALSE(shown("Shop/Unlock"));
    EXPECT_FALSE(shown("Shop/SelectGroup"));
    EXPECT_TRUE(shown("Shop/Price"));
    // Called directly because the Unlock button is hidden: the purchase must check the wallet
    // itself and not rely on the button being out of reach.
    carousel().UnlockRoad();
    world.step();
    EXPECT_EQ(wallet(), 49);
    EXPECT_EQ(world.prefs().GetInt("ROAD 1", 0), 0);
    EXPECT_TRUE(shown("Shop/Locked"));
    // LOCKED answers with the price, as a level type the wallet cannot open does, for a moment.
    click("Shop/Locked");
    world.step();
    ASSERT_TRUE(shown("Shop/Note"));
    EXPECT_EQ(world.engine().Find("Shop/Note")->GetComponent<Label>()->text, "NOT ENOUGH COINS. PRICE: 50");
    world.run(2.2f);
    EXPECT_FALSE(shown("Shop/Note"));
}

// The models follow the distance dragged, however slowly it was covered: a slow drag moves them
// as far as a quick one and snaps to the same road.
TEST_F(RoadCarousel, ASlowDragMovesAsFarAsAQuickOne) {
    struct Case {
        float pixelsPerFrame;
    };
    const float distance = 130;  // a little over one road at the shipped factor
    std::vector<float> heldAt;
    // The same 130 px take 2, 130 and 260 frames. In the slow cases each frame's step is far below
    // the 5 px threshold, so the drag works only because the travel is summed.
    for (const Case c : {Case{65}, Case{1}, Case{0.5f}}) {
        SCOPED_TRACE(c.pixelsPerFrame);
        load("Line", {0, 0, 0}, 0);
        std::vector<float> path;
        // The small margin keeps the last point, 510, in the path should rounding put x a little
        // below it.
        for (float x = 640 - c.pixelsPerFrame; x >= 640 - distance - 1e-3f; x -= c.pixelsPerFrame) path.push_back(x);
        drag(640, path, false);
        // Measured while the finger is still down, as the snap after release would bring the three
        // cases to the same place anyway.
        heldAt.push_back(local(0).x);
        world.input().pointerUp();
        world.step();
        world.run(1.0f);
        EXPECT_EQ(carousel().currentRoad(), &road(1));
    }
    // The quick drag comes first in the list and is the measure for the two slow ones.
    EXPECT_NEAR(heldAt[1], heldAt[0], 0.05f);
    EXPECT_NEAR(heldAt[2], heldAt[0], 0.05f);
}

TEST_F(RoadCarousel, BuyingTakesThePriceOnceStoresTheFlagAndSelects) {
    // The price and the wallet are equal, the least that can buy the road. Road 0 is the stored
    // one, so the change of choice below comes from the purchase.
    load("Line", {0, 50}, 0, 50);
    world.input().keyPress(Key::Right);  // road 1 to the centre
    world.run(0.5f);
    ASSERT_EQ(carousel().currentRoad(), &road(1));
    EXPECT_TRUE(shown("Shop/Unlock"));
    EXPECT_FALSE(shown("Shop/Locked"));
    click("Shop/Unlock");
    world.step();
    EXPECT_EQ(wallet(), 0) << "exactly the price leaves nothing";
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(world.prefs().GetInt("KESTO_COINS", -1), 0);
    EXPECT_EQ(world.prefs().GetInt("ROAD 1", 0), 1);
    EXPECT_FALSE(shown("Shop/Unlock"));
    EXPECT_EQ(world.prefs().GetInt("KESTO_CURRENT_ROAD", -1), 1) << "what is bought is chosen";
    EXPECT_TRUE(shown("Shop/SelectGroup/Selected"));
    EXPECT_FALSE(shown("Shop/SelectGroup/Select"));
    // Unlocking an owned road reports success again without taking the price a second time, as the
    // next line shows.
    EXPECT_TRUE(road(1).GetComponent<Road>()->Unlock()) << "bought once";
    EXPECT_EQ(wallet(), 0);
}

TEST_F(RoadCarousel, AStoredIndexOutOfRangeOpensOnTheLastRoadAndStaysStored) {
    load("Line", {0, 0, 0}, 7);
    // The stored 7 is past the three roads, so the carousel opens on index 2. It leaves the
    // preference alone, and the run's own lookup for three roads falls back to 0 instead of the
    // last.
    EXPECT_EQ(carousel().currentRoad(), &road(2));
    EXPECT_EQ(world.prefs().GetInt("KESTO_CURRENT_ROAD", 0), 7);
    EXPECT_EQ(RoadManager::usableRoadIndex(3), 0) << "the run lays the first road instead";
}

// ---- the vehicle carousel: per-vehicle placement, copies named by index, layers two deep

json vehicleScene(int vehicles) {
    json templates = json::object(), opt = json::array(), pink = json::array();
    for (int i = 0; i < vehicles; ++i) {
        const std::string key = numbered("V", i);
        json character = {{"type", "Character"}, {"characterName", numbered("car ", i)}, {"price", 0},
                          {"isFree", true}};
        json nut = {{"name", "Nut"}};
        json wheel = {{"name", "Wheel"}, {"children", json::array({nut})}};
        json body = {{"name", "Body"}, {"children", json::array({wheel})}};
        templates[key] = {{"components", json::array({character})}, {"children", json::array({body})}};
        opt.push_back(key);
        pink.push_back(key);
    }
    json scroller = {{"type", "CharacterScroller"}, {"characterScrollerCamera", "Carousel/Camera"},
                     {"centerPoint", json::array()}, {"originalScale", json::array()}, {"originalRotation", json::array()}};
    // One entry for each vehicle, in the order of the templates, since the carousel places each
    // model by its own centre, scale and rotation.
    for (int i = 0; i < vehicles; ++i) {
        scroller["centerPoint"].push_back({0, 10, 0});
        scroller["originalScale"].push_back({2, 2, 2});
        scroller["originalRotation"].push_back({0, 30, 0});
    }
    scroller.update(controlRefs());
    json objects = {
        {{"name", "Services"},
         {"components",
          {{{"type", "CoinManager"}, {"executionOrder", -20}},
           {{"type", "CharacterManager"}, {"charactersOpt", opt}, {"characters", pink}, {"charactersBlue", pink},
            {"charactersGreen", pink}}}}},
        controls(),
        {{"name", "Carousel"}, {"components", {scroller}}, {"children", {{{"name", "Camera"}, {"components", {{{"type", "Camera"}}}}}}}}};
    return {{"scene", "Main"}, {"templates", templates}, {"objects", objects}};
}

TEST(VehicleCarousel, OpensOnTheLastOfFiveForAStoredSevenNamedByIndexOnItsLayer) {
    test::GameWorld world;
    world.input();
    world.prefs().SetInt("KESTO_CURRENT_CHARACTER", 7);
    world.loadSceneJson(vehicleScene(5));
    world.step(2);
    CharacterScroller& c = *CharacterScroller::Instance();
    // Ends the test on a different count, because index 4 is read next.
    ASSERT_EQ(c.listCharacter().size(), 5u);
    SceneObject* current = c.currentCharacter();
    EXPECT_EQ(current, c.listCharacter()[4].get());
    // The copy is named by its place in the list, not by its template "V4" or its character name.
    EXPECT_EQ(current->name(), "4");
    EXPECT_EQ(world.prefs().GetInt("KESTO_CURRENT_CHARACTER", 0), 7);
    EXPECT_EQ(CharacterManager::Instance()->usableCharacterIndex(), 0) << "the run drives the first model";
    // The template's scale of 2 times the centre's 1.5 gives 3.
    EXPECT_FLOAT_EQ(current->transform().localScale().x, 3) << "maxScale × its own scale";
    EXPECT_FLOAT_EQ(current->transform().position().y, 10) << "its centre is a world position";
    Transform* nut = current->transform().Find("Body/Wheel/Nut");
    ASSERT_NE(nut, nullptr);
    EXPECT_EQ(current->transform().Find("Body/Wheel")->gameObject().layerName(), "CharacterSelectionUI");
    EXPECT_NE(nut->gameObject().layerName(), "CharacterSelectionUI") << "two levels below the model, not three";
    const auto* title = world.engine().Find("Shop/Title")->GetComponent<Label>();
    EXPECT_EQ(title->text, "CAR 4") << "refreshed every frame";
}

}  // namespace
}  // namespace zantiro
