// Arabic and Persian screens read from the right: BACK at the right, the bottom tabs from the
// right (HOME first), the settings captions at the right of their rows, aligned to their right
// edge; the same screens in English as written. A language change re-lays the open screen.
#include "UiScene.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/ui/UiSystem.h"

namespace zantiro {
namespace {

class MirroredLayoutTest : public test::UiTest, public ::testing::WithParamInterface<int> {
protected:
    float centreX(UiSystem& ui, const std::string& path) {
        SceneObject* o = world.engine().Find(path);
        EXPECT_TRUE(o) << path;
        if (!o) return 0;
        const UiRect r = ui.screenRect(*o);
        return (r.x0 + r.x1) / 2;
    }
};

TEST_P(MirroredLayoutTest, BackTabsAndSettingsCaptionsFollowTheReadingDirection) {
    load();
    ui().NewRewardUI->SetActive(false);
    UiSystem layout(world.engine(), nullptr, true);
    const bool rtl = TextTable::builtIn().language(GetParam())->rtl;
    ui().ShowSetting();
    frames(1);
    // Switched while a screen is open: it is laid out again for the new language at once.
    MultiLanguageText::Instance()->SetLanguage(GetParam());
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        world.engine().screenWidth = w;
        world.engine().screenHeight = h;
        layout.buildDrawList(w, h);
        const float caption = centreX(layout, "Canvas/SettingScreen/Card/RowSound/Caption");
        const float toggle = centreX(layout, "Canvas/SettingScreen/Card/RowSound/soundOnBtn");
        EXPECT_EQ(caption > toggle, rtl) << "the caption starts the row";
        if (layout.text()) {
            SceneObject* c = world.engine().Find("Canvas/SettingScreen/Card/RowSound/Caption");
            const UiRect box = layout.screenRect(*c);
            for (const auto& d : layout.drawnTexts()) {
                if (d.label != c) continue;
                EXPECT_NEAR(rtl ? d.rect.x1 : d.rect.x0, rtl ? box.x1 : box.x0, 2) << "aligned to its start";
            }
        }
        const float home = centreX(layout, "Canvas/BottomPanel/BtnHome"), garage = centreX(layout, "Canvas/BottomPanel/BtnCar"),
                    settings = centreX(layout, "Canvas/BottomPanel/BtnShop");
        EXPECT_EQ(home > garage && garage > settings, rtl);
        EXPECT_EQ(home < garage && garage < settings, !rtl);
    }
    ui().ShowLevelList();
    frames(1);
    world.engine().screenWidth = 1280;
    world.engine().screenHeight = 720;
    layout.buildDrawList(1280, 720);
    EXPECT_EQ(centreX(layout, "Canvas/LevelList/Back") > 640, rtl) << "BACK sits at the reading start";
    const std::string badges = "Canvas/LevelList/Scroll/Content/1/Play/Types/Type";
    EXPECT_EQ(centreX(layout, badges + "2") > centreX(layout, badges + "5"), rtl) << "a card's type badges read in order";
}

INSTANTIATE_TEST_SUITE_P(Languages, MirroredLayoutTest, ::testing::Values(1, 14, TextTable::kEnglish),
                         [](const auto& info) { return TextTable::builtIn().language(info.param)->code; });

}  // namespace
}  // namespace zantiro
