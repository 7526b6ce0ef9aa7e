// What a tap can reach, by label or path: only visible, enabled, uncovered controls; a label
// shared by two of them is an error naming both; the whole text beats a part of it.
#include <gtest/gtest.h>

#include "app/Tapper.h"
#include "platform/ui/Button.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

nlohmann::json button(const std::string& name, float x, std::vector<std::string> texts) {
    nlohmann::json children = nlohmann::json::array();
    const char* names[] = {"T0", "T1", "T2"};
    for (size_t i = 0; i < texts.size(); ++i)
        children.push_back({{"name", names[i]},
                            {"components", {{{"type", "RectTransform"}, {"sizeDelta", {100, 30}}},
                                            {{"type", "Label"}, {"text", texts[i]}}}}});
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"}, {"sizeDelta", {200, 80}}, {"anchoredPosition", {x, 0}}},
              {{"type", "Panel"}, {"color", {1, 1, 1, 0.2}}},
              {{"type", "Button"}}}},
            {"children", children}};
}

class TapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        nlohmann::json canvas = {{"name", "Canvas"},
                                 {"components", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}}},
                                 {"children",
                                  {button("Play", -300, {"PLAY"}), button("Level", 0, {"Neon", "PLAY"}),
                                   button("Other", 300, {"PLAY"}),
                                   {{"name", "Cover"},
                                    {"components",
                                     {{{"type", "RectTransform"}, {"sizeDelta", {260, 120}}, {"anchoredPosition", {300, 0}}},
                                      {{"type", "Panel"}, {"color", {0, 0, 0, 1}}}}}}}}};
        world.loadSceneJson({{"scene", "T"}, {"objects", {canvas}}});
        world.ui();
        world.step();
    }
    test::GameWorld world;
};

TEST_F(TapperTest, OnlyWhatATapReachesCountsAndTheWholeTextWins) {
    Tapper& t = world.tapper();
    std::string why;
    // "Other" is under the cover; "Level" reads "Neon PLAY": "PLAY" alone is the first one.
    const UiSystem::Control* c = t.find("PLAY", &why);
    ASSERT_NE(c, nullptr) << why;
    EXPECT_EQ(c->path, "Canvas/Play");
    ASSERT_NE(t.find("neon", &why), nullptr) << why;  // one of its texts, any case
    EXPECT_EQ(t.find("Canvas/Level")->label, "Neon PLAY");
    EXPECT_EQ(t.find("Canvas/Other", &why), nullptr);
    EXPECT_NE(why.find("no visible, enabled control at the path"), std::string::npos);

    // Uncovered, two controls read exactly "PLAY": the tap must name one by its path.
    world.engine().Find("Canvas/Cover")->SetActive(false);
    world.step();
    EXPECT_EQ(t.find("PLAY", &why), nullptr);
    EXPECT_NE(why.find("names 2 controls"), std::string::npos) << why;
    EXPECT_NE(why.find("Canvas/Other"), std::string::npos) << why;

    // A disabled control is not there for a tap.
    world.engine().Find("Canvas/Play")->GetComponent<Button>()->interactable = false;
    ASSERT_NE(t.find("PLAY", &why), nullptr) << why;
    EXPECT_EQ(t.find("PLAY")->path, "Canvas/Other");
}

TEST_F(TapperTest, ATapClicksThroughTheInterfaceOnTheNextFrames) {
    int clicks = 0;
    world.engine().Find("Canvas/Level")->GetComponent<Button>()->onClick.subscribe([&] { ++clicks; }, this);
    ASSERT_TRUE(world.tapper().tap("Neon"));
    EXPECT_TRUE(world.tapper().busy());
    EXPECT_EQ(clicks, 0);  // the press and release are the next two frames'
    world.step(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(world.tapper().busy());
}

}  // namespace
}  // namespace zantiro
