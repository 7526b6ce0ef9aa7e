// The garage's content in the game scene, and the choice it stores reaching the next run.
#include <gtest/gtest.h>

#include <string>

#include "core/CharacterManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadManager.h"
#include "platform/engine/Engine.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

// Finds the first entry of the given type in the template's component list. With no list or no
// match it returns a shared null value, so callers check is_null() before reading fields: value()
// throws on a null. The reference points into the template's own JSON and lasts only as long as
// that does.
const nlohmann::json& component(const Template& t, const std::string& type) {
    static const nlohmann::json none;
    if (!t.def->contains("components")) return none;
    for (const auto& c : t.def->at("components"))
        if (c.value("type", "") == type) return c;
    return none;
}

TEST(GarageScene, EveryRoadAndVehicleIsOnSaleFirstOneFreePricesRising) {
    test::GameWorld world;
    world.loadScene("Main");
    world.step();
    RoadManager* roads = RoadManager::Instance();
    CharacterManager* vehicles = CharacterManager::Instance();
    PlayerController* pc = GameManager::Instance()->playerController.get();
    ASSERT_TRUE(roads && vehicles && pc);
    ASSERT_GE(roads->roads.size(), 6u);
    EXPECT_EQ(pc->PlaneTemplates.size(), roads->roads.size()) << "a run tile for every road look";
    const size_t n = vehicles->characters.size();
    ASSERT_GE(n, 6u);
    // These lists must have one entry per vehicle, the same length as characters.
    EXPECT_EQ(vehicles->charactersOpt.size(), n);
    EXPECT_EQ(vehicles->charactersBlue.size(), n);
    EXPECT_EQ(vehicles->charactersGreen.size(), n);
    EXPECT_EQ(pc->CarYpos.size(), n);

    // The ASSERT inside leaves only this lambda, so a broken road list does not stop the vehicle
    // list from being checked.
    auto checkPrices = [](const std::vector<Template>& list, const char* type, const char* nameField) {
        // Starting at -1 lets a first price of 0 pass, while a missing price, read as -1, fails.
        // Prices must rise strictly: 0, 100, 100 fails at the third.
        int last = -1;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& item = component(list[i], type);
            ASSERT_FALSE(item.is_null()) << list[i].key;
            EXPECT_FALSE(item.value(nameField, "").empty()) << list[i].key;
            const int price = item.value("price", -1);
            // A missing isFree counts as false, so only the first item has to carry the flag.
            EXPECT_EQ(item.value("isFree", false), i == 0) << list[i].key;
            EXPECT_GT(price, last) << list[i].key;
            last = price;
        }
    };
    checkPrices(roads->roads, "Road", "roadName");
    checkPrices(vehicles->charactersOpt, "Character", "characterName");

    // Each run copy: the colour tag, and the body as second child with the one collision volume.
    const std::vector<Template>* colours[3] = {&vehicles->characters, &vehicles->charactersBlue, &vehicles->charactersGreen};
    for (int k = 0; k < 3; ++k) {
        for (const Template& t : *colours[k]) {
            // The tag counts from 1: characters must be "Color1", charactersBlue "Color2" and
            // charactersGreen "Color3".
            EXPECT_EQ(t.def->value("tag", ""), "Color" + std::to_string(k + 1)) << t.key;
            const auto& children = t.def->at("children");
            ASSERT_GE(children.size(), 2u) << t.key;
            // The index matters: the run test below reaches the body with GetChild(1). The size
            // assertion above keeps this access in range.
            const auto& body = children[1];
            EXPECT_EQ(body.value("name", ""), "Body") << t.key;
            int colliders = 0;
            for (const auto& c : body.at("components")) colliders += c.value("type", "") == "BoxCollider";
            EXPECT_EQ(colliders, 1) << t.key;
        }
    }
}

// What each look and model is known by in the scene: a piece only it has.
struct RunCase {
    // Becomes the suffix of the test's name, so it must be unique and made of characters gtest
    // accepts there.
    const char* name;
    // Written to the prefs as they stand, so they may lie outside the lists.
    int storedRoad, storedVehicle;
    const char* tilePiece;  // a child of the first tile
    const char* bodyPiece;  // a child of the vehicle's body
};

class NextRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(NextRun, LaysTheStoredRoadAndDrivesTheStoredVehicle) {
    const RunCase& c = GetParam();
    test::GameWorld world;
    world.physics();
    // Stored before the scene loads, because the tiles are examined straight after the load and
    // one step.
    world.prefs().SetInt("KESTO_CURRENT_ROAD", c.storedRoad);
    world.prefs().SetInt("KESTO_CURRENT_CHARACTER", c.storedVehicle);
    world.loadScene("Main");
    world.step();
    auto tiles = world.engine().FindObjectsWithTag("Plane");
    ASSERT_FALSE(tiles.empty());
    EXPECT_NE(tiles.front()->transform().Find(c.tilePiece), nullptr) << c.tilePiece;
    PlayerController* pc = GameManager::Instance()->playerController.get();
    pc->beginRun(GameManager::chosenRun());  // as the run begins
    pc->LoadCars();
    world.step();
    // All three colour copies must show the stored model, not just one of them.
    for (int colour = 1; colour <= 3; ++colour) {
        SceneObject* car = pc->car(colour);
        ASSERT_NE(car, nullptr);
        Transform* body = car->transform().GetChild(1);
        ASSERT_NE(body, nullptr);
        EXPECT_NE(body->Find(c.bodyPiece), nullptr) << c.bodyPiece << " in colour " << colour;
    }
    // An index that fits no road must survive too: after a run with 99 stored, the pref still
    // reads 99.
    EXPECT_EQ(world.prefs().GetInt("KESTO_CURRENT_ROAD", -1), c.storedRoad) << "the stored choice is left alone";
}

// The out-of-range cases, 99/42 and -1/-3, expect the same pieces as 0/0, so a choice that fits no
// item falls back to the first. "bought" and "desertHauler" use different road and vehicle
// numbers, so mixing up the two prefs would show.
INSTANTIATE_TEST_SUITE_P(
    Garage, NextRun,
    ::testing::Values(RunCase{"first", 0, 0, "LeftSide", "Cabin"}, RunCase{"bought", 4, 5, "Ember", "Ring"},
                      RunCase{"desertHauler", 3, 1, "Cactus2", "Cargo"},
                      RunCase{"olderVersion", 99, 42, "LeftSide", "Cabin"},
                      RunCase{"negative", -1, -3, "LeftSide", "Cabin"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zantiro
