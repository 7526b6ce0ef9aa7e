// Each level's own look: read from the level data, different from level to level, painted on
// the camera's sky with a backdrop, and lights that pulse on the song's beats.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/LevelCatalog.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/rhythm/BeatTrack.h"
#include "player/LevelLook.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

TEST(LevelLook, EveryBuiltInLevelHasItsOwnLook) {
    std::string error;
    auto catalog = LevelCatalog::load(std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets/levels.json", error);
    ASSERT_NE(catalog, nullptr) << error;
    // Fatal, because the count of distinct looks below is compared with this same 18.
    ASSERT_EQ(catalog->levels().size(), 18u);
    std::set<std::string> looks, backdrops;
    for (const LevelCatalog::Level& l : catalog->levels()) {
        // Adds the level's number to a failure message inside the loop.
        SCOPED_TRACE(l.number);
        ASSERT_FALSE(l.look.is_null()) << "chosen as data, per level";
        LevelLook::Look look;
        ASSERT_TRUE(LevelLook::parse(l.look, look, error)) << error;
        // Looks are compared as whole JSON text, so a difference in one field is enough to make
        // two levels distinct. Backdrops may repeat between levels; the set keeps each name once.
        looks.insert(l.look.dump());
        backdrops.insert(look.backdrop);
    }
    EXPECT_EQ(looks.size(), 18u) << "no two levels look the same";
    EXPECT_EQ(backdrops.size(), std::size(LevelLook::kBackdrops)) << "every backdrop is used";
}

TEST(LevelLook, AMalformedLookSaysWhichFieldIsWrong) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each field is broken in its own way: too few numbers, a component of 2 although all three
    // are there, text in place of a colour, an unknown name, and an array where the whole look
    // should be an object.
    const Case cases[] = {{R"({"sky": [1, 0]})", "sky"},
                          {R"({"horizon": [0, 0, 2]})", "horizon"},
                          {R"({"lights": "red"})", "lights"},
                          {R"({"backdrop": "castle"})", "backdrop"},
                          {R"([1, 2, 3])", "look"}};
    for (const Case& c : cases) {
        LevelLook::Look look;
        std::string error;
        EXPECT_FALSE(LevelLook::parse(nlohmann::json::parse(c.json), look, error)) << c.json;
        // Only the field's name has to appear in the message, so its wording can change freely.
        EXPECT_NE(error.find(c.field), std::string::npos) << c.json << ": " << error;
    }
}

TEST(LevelLook, LightsPulseOnTheBeats) {
    // Beats half a second apart at 120 per minute. The pulse is 1 on a beat, below a half 0.2 s
    // later, lower still at 0.4 s, and 1 again at 1.5.
    BeatTrack beats(std::vector<Beat>{{1.0f, 120}, {1.5f, 120}, {2.0f, 120}});
    EXPECT_EQ(LevelLook::pulse(&beats, 0.5), 0) << "before the first beat";
    EXPECT_NEAR(LevelLook::pulse(&beats, 1.0), 1, 1e-6);
    EXPECT_LT(LevelLook::pulse(&beats, 1.2), 0.5f);
    EXPECT_GT(LevelLook::pulse(&beats, 1.2), LevelLook::pulse(&beats, 1.4)) << "falls off";
    EXPECT_NEAR(LevelLook::pulse(&beats, 1.5), 1, 1e-6) << "and comes back on the next beat";
    // Without a beat track the lights stay at 0.
    EXPECT_EQ(LevelLook::pulse(nullptr, 1.0), 0);
}

TEST(LevelLook, TheLevelPlayedPaintsTheSkyAndRaisesItsBackdrop) {
    std::set<std::string> skies;
    for (const int level : {1, 3, 8}) {
        // A new world for each level, with the level number stored before the scene loads, so
        // nothing of the previous look carries over.
        test::GameWorld world;
        world.prefs().SetInt("LevelNumber", level);
        world.loadSceneJson(nlohmann::json::parse(R"({"scene": "Main", "objects": [
            {"name": "Cam", "position": [0, 20, 500], "components": [{"type": "Camera"}]},
            {"name": "Backdrop", "components": [{"type": "LevelLook", "camera": "Cam", "levels": "levels.json"}]}]})"));
        world.step();
        auto* look = world.engine().Find("Backdrop")->GetComponent<LevelLook>();
        auto* cam = world.engine().Find("Cam")->GetComponent<Camera>();
        EXPECT_EQ(cam->skyTopColor, look->current().sky);
        EXPECT_EQ(cam->skyHorizonColor, look->current().horizon);
        EXPECT_GT(world.engine().Find("Backdrop")->transform().childCount(), 5);
        // The backdrop has no position in the scene, so a z near the camera's 500 has to come from
        // the component.
        EXPECT_NEAR(world.engine().Find("Backdrop")->transform().position().z, 500, 60) << "it rides with the camera";
        // Only red and blue of the horizon go into the key; the three levels must differ in at
        // least one of them to be counted as three skies.
        skies.insert(std::to_string(cam->skyHorizonColor.r) + std::to_string(cam->skyHorizonColor.b));
    }
    EXPECT_EQ(skies.size(), 3u);
}

}  // namespace
}  // namespace zantiro
