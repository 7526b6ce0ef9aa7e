/*
 * Loads a small scene from JSON text and checks that its values reach the physics components, then
 * runs one frame to show that colliders made this way take part in contact detection. The fixture
 * registers the physics types first, since the scene names them only as strings, and the world is
 * attached to the engine before the scene is loaded.
 */
#include "platform/physics/PhysicsComponents.h"

#include "PhysicsFixture.h"

namespace zantiro {
namespace {

class PhysicsComponentsTest : public ::testing::Test {
protected:
    ComponentRegistry registry;
    void SetUp() override { registerPhysicsComponents(registry); }
};

TEST_F(PhysicsComponentsTest, SceneDataSetsEveryFieldAndLoadedCollidersCollide) {
    Engine engine(registry, ZANTIRO_SOURCE_DIR "/assets");
    PhysicsWorld world(engine);
    engine.loadSceneFromJson(nlohmann::json::parse(R"({
        "scene": "Test",
        "objects": [
            {"name": "Tile", "components": [{"type": "BoxCollider", "size": [50, 1, 25], "center": [0, -0.5, 0]}]},
            {"name": "Gate", "position": [0, 0, 30], "components": [
                {"type": "BoxCollider", "size": [50, 10, 1], "isTrigger": true}]},
            {"name": "Car", "position": [0, 0.5, 0], "components": [
                {"type": "Rigidbody", "mass": 3, "drag": 0.5, "useGravity": false, "isKinematic": false,
                 "constraints": 6, "velocity": [0, 0, 2]},
                {"type": "SphereCollider", "radius": 1, "center": [0, 0.5, 0], "isTrigger": false}]}
        ]})"));
    auto* tile = engine.Find("Tile")->GetComponent<BoxCollider>();
    EXPECT_EQ(tile->size, Vec3(50, 1, 25));
    EXPECT_EQ(tile->center, Vec3(0, -0.5f, 0));
    EXPECT_FALSE(tile->isTrigger);
    EXPECT_TRUE(engine.Find("Gate")->GetComponent<BoxCollider>()->isTrigger);
    auto* rb = engine.Find("Car")->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 3.f);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_FALSE(rb->useGravity);
    // The scene gives the constraints as the plain number 6, which has to equal the two flags
    // OR-ed together.
    EXPECT_EQ(rb->constraints, Rigidbody::FreezePositionX | Rigidbody::FreezePositionY);
    EXPECT_EQ(rb->velocity, Vec3(0, 0, 2));
    auto* sphere = engine.Find("Car")->GetComponent<SphereCollider>();
    EXPECT_EQ(sphere->radius, 1.f);
    EXPECT_EQ(sphere->center, Vec3(0, 0.5f, 0));

    engine.Frame(0.02f);
    // The sphere's centre is at y 0.5 + 0.5 = 1 with radius 1, so its lowest point is at 0, level
    // with the tile's top (-0.5 + 1 / 2). The gate begins at z 29.5, away from both, which leaves
    // one pair.
    EXPECT_EQ(world.contactPairCount(), 1u) << "the car's sphere rests on the tile";
}

}  // namespace
}  // namespace zantiro
