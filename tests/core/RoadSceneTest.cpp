// The game scene's road content: tiles the camera sees from the start, and item templates that
// each carry exactly one removal behaviour and the tag the vehicle reacts to.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

int componentsOfType(const Template& t, const std::string& type) {
    int n = 0;
    for (const auto& c : t.def->value("components", nlohmann::json::array()))
        n += c.value("type", "") == type;
    return n;
}

bool hasTrigger(const Template& t) {
    for (const auto& c : t.def->value("components", nlohmann::json::array()))
        if ((c.value("type", "") == "BoxCollider" || c.value("type", "") == "SphereCollider") &&
            c.value("isTrigger", false))
            return true;
    return false;
}

TEST(RoadScene, MainSceneLaysASeenRoadWithWellFormedItems) {
    test::GameWorld world;
    world.render();
    world.loadScene("Main");
    world.step();
    PlayerController* pc = GameManager::Instance()->playerController.get();
    ASSERT_NE(pc, nullptr);
    EXPECT_FLOAT_EQ(pc->transform().position().z, 66) << "song time 0 is distance 0";
    ASSERT_NE(Camera::main(), nullptr);
    auto tiles = world.engine().FindObjectsWithTag("Plane");
    ASSERT_EQ(tiles.size(), 61u);
    // A tile never seen never goes out of view, so it would never be recycled.
    EXPECT_TRUE(tiles.front()->GetComponent<MeshRenderer>()->isVisible());
    // One tile per road look of the garage; each one recycles itself.
    ASSERT_GE(pc->PlaneTemplates.size(), 6u);
    for (const Template& t : pc->PlaneTemplates) {
        ASSERT_TRUE(t.valid());
        EXPECT_EQ(componentsOfType(t, "CreateMesh"), 1) << t.key;
        EXPECT_EQ(t.def->value("tag", ""), "Plane") << t.key;
    }

    auto check = [](const Template& t, const std::string& tag) {
        ASSERT_TRUE(t.valid()) << tag;
        EXPECT_EQ(t.def->value("tag", ""), tag) << t.key;
        EXPECT_EQ(componentsOfType(t, "DestroyObject") + componentsOfType(t, "RemoveAfterUSe") +
                      componentsOfType(t, "BallController"),
                  1)
            << t.key << ": exactly one removal behaviour";
        EXPECT_TRUE(hasTrigger(t)) << t.key;
        EXPECT_EQ(componentsOfType(t, "MeshRenderer"), 1) << t.key;
    };
    ASSERT_EQ(pc->Collects.size(), 6u);
    for (int i = 0; i < 6; ++i) check(pc->Collects[static_cast<size_t>(i)], "Color" + std::to_string(i % 3 + 1));
    ASSERT_EQ(pc->RoadCrossing.size(), 3u);
    for (int i = 0; i < 3; ++i) check(pc->RoadCrossing[static_cast<size_t>(i)], "ChangeToColor" + std::to_string(i + 1));
    check(pc->Coins, "Gold");
    check(pc->Complete, "Finish");
}

}  // namespace
}  // namespace zantiro
