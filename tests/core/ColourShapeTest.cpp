// Colour-blind mode on the run-coloured objects, as Main.json's templates lay them out: the
// palette swapped wherever a renderer shows the run colour, a shape per colour, and back.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/ColourShape.h"
#include "core/PlayerController.h"
#include "core/RunPalette.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

// Checks objects spawned from the real scene's templates, so a change to those templates in
// Main.json can fail these tests without any code changing. The fixture copies five templates into
// an otherwise empty scene; a test then sets the stored switch or the static override, spawns an
// object, steps the world and reads its renderers back. Colours are compared by hue and shapes by
// the names of the pieces under a "Mark" node. The override is static and outlives a world, so it
// is reset on both sides of a test.
class ColourShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunPalette::forcedOn = false;
        std::ifstream in(ZANTIRO_SOURCE_DIR "/assets/scenes/Main.json");
        const nlohmann::json main = nlohmann::json::parse(in);
        nlohmann::json scene{{"scene", "Main"}, {"objects", nlohmann::json::array()}, {"templates", nlohmann::json::object()}};
        for (const char* t : {"Collect1", "Collect2", "Collect3", "Gate3", "CarPink0"})
            scene["templates"][t] = main["templates"][t];
        world.loadSceneJson(scene);
        world.step();
    }
    void TearDown() override { RunPalette::forcedOn = false; }

    // Steps once after instantiating, so the new object has had a frame to apply the current mode
    // before a test reads it. Set the mode first: the step runs inside this call.
    SceneObject& spawn(const char* name) {
        SceneObject* o = world.engine().Instantiate(world.engine().findTemplate(name), Vec3{0, 0, 100},
                                                    Quat::euler(90, 0, 0));
        world.step();
        return *o;
    }
    // Compares with a 0.01 tolerance per channel and ignores alpha, so a translucent colour can
    // match an opaque palette entry.
    static bool near(Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f;
    }
    // The hue of a renderer's colour, scaled to its brightest channel.
    static Color hue(Color c) {
        // Dividing by the brightest channel lets a dimmed copy match its palette colour: (0.5,
        // 0.25, 0) becomes (1, 0.5, 0). Black has no hue and is returned as it is, which avoids
        // dividing by zero.
        const float m = std::max({c.r, c.g, c.b});
        return m > 0 ? Color{c.r / m, c.g / m, c.b / m, 1} : c;
    }
    static std::vector<std::string> pieces(SceneObject& item) {
        std::vector<std::string> names;
        // Counts a renderer only when its direct parent is named "Mark"; a root has no parent,
        // hence the null test first. Names keep the order of the search, and the comparisons with
        // expected lists depend on it.
        for (MeshRenderer* r : item.GetComponentsInChildren<MeshRenderer>())
            if (r->gameObject().transform().parent() && r->gameObject().transform().parent()->gameObject().name() == "Mark")
                names.push_back(r->gameObject().name());
        return names;
    }

    test::GameWorld world;
};

TEST_F(ColourShapeTest, EachColourHasItsShapeOnlyInColourBlindMode) {
    struct Case {
        const char* item;
        std::vector<std::string> shape;
    };
    const Case cases[] = {{"Collect1", {"Diamond"}}, {"Collect2", {"Ring"}}, {"Collect3", {"Bar", "Post"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        world.prefs().SetInt("ColourBlind", 0);
        EXPECT_TRUE(pieces(spawn(c.item)).empty());
        world.prefs().SetInt("ColourBlind", 1);
        SceneObject& item = spawn(c.item);
        EXPECT_EQ(pieces(item), c.shape);
        // The sphere is see-through (its bounds still count); the mark stands upright.
        EXPECT_EQ(item.GetComponent<MeshRenderer>()->material().color().a, 0);
        EXPECT_NEAR(item.GetComponent<ColourShape>()->shape()->transform().up().y, 1, 1e-4);
    }
}

TEST_F(ColourShapeTest, TheRunColourIsSwappedWhereverItShowsAndComesBack) {
    SceneObject& car = spawn("CarPink0");
    std::vector<std::pair<MeshRenderer*, Color>> before;
    // The colours must be recorded before the switch is flipped, as they decide below which
    // renderers are run-coloured and what has to come back.
    for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>()) before.push_back({r, r->material().color()});
    world.prefs().SetInt("ColourBlind", 1);
    world.step();  // a switch flipped in the settings reaches objects already on the road
    int swapped = 0;
    for (auto& [r, c] : before) {
        const Color now = r->material().color();
        // Picks renderers by their old hue rather than by name, so a run-coloured part added to
        // the template is checked too.
        if (near(hue(c), RunPalette::kNormal[0])) {
            EXPECT_TRUE(near(hue(now), RunPalette::kColourBlind[0])) << r->gameObject().name();
            ++swapped;
        } else if (r->gameObject().name() != "Diamond") {
            EXPECT_TRUE(near(now, c)) << r->gameObject().name() << " is not run-coloured";
        }
    }
    EXPECT_GE(swapped, 2);  // body and underglow at least
    EXPECT_EQ(pieces(car), std::vector<std::string>{"Diamond"});  // the badge
    EXPECT_TRUE(near(PlayerController::effectColor(1), RunPalette::kColourBlind[0]));

    world.prefs().SetInt("ColourBlind", 0);
    world.step();
    for (auto& [r, c] : before) EXPECT_TRUE(near(r->material().color(), c)) << r->gameObject().name();
    // Switching back hides the shape but keeps its object, so shape() can still be dereferenced
    // here.
    EXPECT_FALSE(car.GetComponent<ColourShape>()->shape()->activeSelf());
    EXPECT_TRUE(near(PlayerController::effectColor(1), RunPalette::kNormal[0]));
}

TEST_F(ColourShapeTest, TheRunOptionTurnsItOnWithoutTouchingTheStoredSwitch) {
    RunPalette::forcedOn = true;
    SceneObject& gate = spawn("Gate3");
    // Three crosses of two pieces each make six.
    EXPECT_EQ(pieces(gate).size(), 6u);  // three crosses across the road
    EXPECT_FALSE(world.prefs().HasKey("ColourBlind"));
}

}  // namespace
}  // namespace zantiro
