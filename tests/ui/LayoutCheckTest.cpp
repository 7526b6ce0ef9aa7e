// The layout holds on every screen at 16:9, 4:3, 21:9 and 9:16 (every language at 16:9 and 9:16,
// Arabic and Persian mirrored): no two controls a player can tap overlap, and every one lies
// inside the safe area (a margin in from the edges). Scrolled lists
// are exempt inside their viewport, controls stretched along an edge (bars) at that edge.
#include <algorithm>
#include <functional>

#include "UiScene.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSystem.h"

namespace zantiro {
namespace {

constexpr float kSafeMargin = 8;  // pixels from the screen's edge

struct Screen {
    const char* name;
    std::function<void(test::UiTest&, UIManager&)> open;
};

class LayoutCheck : public test::UiTest, public ::testing::WithParamInterface<Screen> {
public:
    using test::UiTest::crash;
    using test::UiTest::frames;
    using test::UiTest::seconds;
    using test::UiTest::startRun;
};

bool insideScroll(const SceneObject& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<ScrollView>()) return true;
    return false;
}

bool isAncestor(const SceneObject& a, const SceneObject& b) {
    for (const Transform* t = &b.transform(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

// Stretched across the screen on that axis: a bar or a backdrop, which meets the edges.
bool stretched(const SceneObject& o, bool horizontal) {
    const auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return true;
    return horizontal ? rt->anchorMin.x == 0 && rt->anchorMax.x == 1 : rt->anchorMin.y == 0 && rt->anchorMax.y == 1;
}

constexpr int kPersian = 14;

// Persian screens write every number in Persian digits; a text with Latin letters in it (a
// song's name, A/D, a version) may keep its own.
void expectPersianDigits(Engine& engine, const UiSystem& layout) {
    for (SceneObject* o : engine.objects()) {
        const Label* l = o->GetComponent<Label>();
        if (!l || !l->enabled() || !o->activeInHierarchy() || l->color.a <= 0) continue;
        const std::string t = layout.shownText(*o);
        if (std::any_of(t.begin(), t.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
            continue;
        EXPECT_FALSE(std::any_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            << UiSystem::pathOf(*o) << " shows \"" << t << "\" in Persian";
    }
}

TEST_P(LayoutCheck, NothingOverlapsOrLeavesTheSafeArea) {
    const Screen& screen = GetParam();
    world.calendar(1700000000LL);
    load(500);
    if (std::string(screen.name) != "daily_reward") ui().NewRewardUI->SetActive(false);
    screen.open(*this, ui());
    frames(2);
    // A disabled control (the tab of the screen shown) is drawn all the same: it counts too.
    for (SceneObject* o : world.engine().objects())
        if (auto* b = o->GetComponent<Button>()) b->interactable = true;
    UiSystem layout(world.engine(), nullptr, false);
    struct Shape {
        int language, w, h;
    };
    std::vector<Shape> shapes;
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{960, 720}, std::pair{1680, 720}, std::pair{720, 1280}})
        shapes.push_back({TextTable::kEnglish, w, h});
    for (int no = 1; no <= TextTable::kLanguageCount; ++no)
        if (no != TextTable::kEnglish)
            for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) shapes.push_back({no, w, h});
    for (auto [language, w, h] : shapes) {
        if (language != world.prefs().GetInt("WhichLanguage", 0)) MultiLanguageText::Instance()->SetLanguage(language);
        SCOPED_TRACE(std::string(screen.name) + " " + TextTable::builtIn().language(language)->code + " " +
                     std::to_string(w) + "x" + std::to_string(h));
        world.engine().screenWidth = w;
        world.engine().screenHeight = h;
        layout.buildDrawList(w, h);
        if (language == kPersian) expectPersianDigits(world.engine(), layout);
        const auto controls = layout.controls();
        for (size_t i = 0; i < controls.size(); ++i) {
            const SceneObject& a = *controls[i].object;
            if (insideScroll(a)) continue;
            const UiRect r = layout.screenRect(a);
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const SceneObject& b = *controls[j].object;
                if (insideScroll(b) || isAncestor(a, b) || isAncestor(b, a)) continue;
                const UiRect o = r.intersect(layout.screenRect(b));
                EXPECT_FALSE(o.width() > 1 && o.height() > 1) << controls[i].path << " overlaps " << controls[j].path;
            }
        }
        // Every control a player can reach lies inside the safe area (texts are held to their boxes
        // by the text-fit test; covered screens behind a dialog are not looked at).
        for (const auto& c : controls) {
            const SceneObject& o = *c.object;
            if (insideScroll(o)) continue;
            const UiRect r = layout.screenRect(o);
            if (!stretched(o, true)) {
                EXPECT_TRUE(r.x0 >= kSafeMargin - 0.5f && r.x1 <= w - kSafeMargin + 0.5f)
                    << c.path << " x " << r.x0 << ".." << r.x1;
            }
            if (!stretched(o, false)) {
                EXPECT_TRUE(r.y0 >= kSafeMargin - 0.5f && r.y1 <= h - kSafeMargin + 0.5f)
                    << c.path << " y " << r.y0 << ".." << r.y1;
            }
        }
    }
}

const Screen kScreens[] = {
    {"home", [](test::UiTest&, UIManager&) {}},
    {"daily_reward", [](test::UiTest&, UIManager&) {}},
    {"level_list", [](test::UiTest&, UIManager& ui) { ui.ShowLevelList(); }},
    {"level_types", [](test::UiTest&, UIManager& ui) { ui.StartGame(1); }},
    {"run", [](test::UiTest& t, UIManager& ui) {
         static_cast<LayoutCheck&>(t).startRun(1, 2);
         ui.loadingScreen->SetActive(false);
     }},
    {"revive", [](test::UiTest& t, UIManager& ui) {
         auto& c = static_cast<LayoutCheck&>(t);
         c.startRun(1, 2);
         ui.loadingScreen->SetActive(false);
         c.crash();
         c.seconds(0.3f);
     }},
    {"results", [](test::UiTest& t, UIManager& ui) {
         auto& c = static_cast<LayoutCheck&>(t);
         c.startRun(1, 2);
         ui.loadingScreen->SetActive(false);
         c.crash();
         c.seconds(0.3f);
         ui.SaveMeSkip();
         c.seconds(1.5f);
     }},
    {"garage", [](test::UiTest&, UIManager& ui) { ui.ShowCharacterSelectionScene(); }},
    {"settings", [](test::UiTest&, UIManager& ui) { ui.ShowSetting(); }},
    {"language", [](test::UiTest&, UIManager& ui) {
         ui.ShowSetting();
         ui.ShowLanguage();
     }},
    {"browser", [](test::UiTest&, UIManager& ui) { ui.OpenBrowser(); }},
};

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheck, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zantiro
