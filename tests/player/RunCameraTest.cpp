// The run camera frames the road on any screen: every vehicle, at either end of the road's width
// and in the outer lanes, is wholly in view in landscape and in portrait.
#include <gtest/gtest.h>

#include <string>

#include "core/CharacterManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/CameraController.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

TEST(RunCamera, EveryVehicleIsWhollyInViewAcrossTheRoadInPortraitAndLandscape) {
    test::GameWorld world;
    world.loadScene("Main");
    world.step();
    Engine& engine = world.engine();
    PlayerController* pc = GameManager::Instance()->playerController.get();
    CharacterManager* cm = CharacterManager::Instance();
    Camera* cam = Camera::main();
    ASSERT_TRUE(pc && cm && cam);
    auto* follow = cam->gameObject().GetComponent<CameraController>();
    ASSERT_NE(follow, nullptr);
    // Where the camera rides while the run controller is at z (CameraController::LateUpdate).
    const float z = 500;
    cam->transform().setPosition(Vec3{0, 0, z} + Vec3{0, follow->followOffset().y, follow->followOffset().z});
    // The bounds the vehicle keeps to (half the road's width, less the margin) and the lanes.
    const float edge = GameManager::Instance()->width * 0.5f - 5;
    const float xs[] = {-edge, -12.6f, 8.94f, edge};
    const struct {
        int width, height;
    } screens[] = {{1280, 720}, {720, 1280}, {1080, 2400}};
    ASSERT_EQ(cm->charactersGreen.size(), pc->CarYpos.size());
    for (size_t m = 0; m < cm->charactersGreen.size(); ++m) {
        for (float x : xs) {
            SceneObject* car = engine.Instantiate(cm->charactersGreen[m], {x, pc->CarYpos[m], z}, Quat{});
            // The active vehicle's body is shown three times its template's size (Vehicles.cpp).
            car->transform().GetChild(1)->setLocalScale({3, 3, 3});
            for (const auto& s : screens) {
                engine.screenWidth = s.width;
                engine.screenHeight = s.height;
                for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>()) {
                    const Bounds b = r->worldBounds();
                    for (int corner = 0; corner < 8; ++corner) {
                        const Vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                                     corner & 4 ? b.max.z : b.min.z};
                        const Vec3 v = cam->WorldToViewportPoint(p);
                        EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z > 0)
                            << "model " << m << " at x " << x << " on " << s.width << "x" << s.height << ": "
                            << r->gameObject().name() << " corner at " << v.x << ", " << v.y;
                    }
                }
            }
            engine.Destroy(car);
        }
    }
}

}  // namespace
}  // namespace zantiro
