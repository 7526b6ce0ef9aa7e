// Every label of every screen fits its box in every language, landscape and portrait: a text
// too wide shrinks (to a floor) or wraps, and nothing is left overflowing.
#include <algorithm>
#include <set>

#include "UiScene.h"
#include "app/LanguageFonts.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/render/text/TextCase.h"
#include "platform/render/text/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"

namespace zantiro {
namespace {

using test::UiTest;

class TextFitTest : public UiTest {};

TEST_F(TextFitTest, NoLabelOverflowsInAnyLanguage) {
    load();
    UiSystem ui(world.engine(), nullptr, true);
    if (!ui.text() || !ui.text()->available()) GTEST_SKIP() << "no interface fonts installed";
    // Every screen at once: each label is checked against its own box.
    // Labels the scene hides on their own are alternatives to a neighbour (LEVEL FAILED or
    // LEVEL COMPLETE): they may share its place.
    std::set<const SceneObject*> alternatives;
    for (SceneObject* o : world.engine().objects()) {
        if (!o->activeSelf() && o->GetComponent<Label>()) alternatives.insert(o);
        o->SetActive(true);
    }
    for (int no = 1; no <= TextTable::kLanguageCount; ++no) {
        MultiLanguageText::Instance()->SetLanguage(no);
        ui.text()->setDefaultHanVariant(hanVariantForLanguage(no));
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            ui.buildDrawList(w, h);
            for (const SceneObject* o : ui.overflowingLabels())
                ADD_FAILURE() << TextTable::builtIn().language(no)->code << " " << w << "x" << h << ": "
                              << o->name() << " \"" << o->GetComponent<Label>()->text << "\" does not fit";
            // An icon or a control beside a text (one parent: the note of PLAY MY SONG, a coin by
            // its count, a dialog's X by its title) never covers it.
            for (const auto& t : ui.drawnTexts()) {
                const Transform* parent = t.label->transform().parent();
                if (!parent) continue;
                for (const Transform* sib : parent->children()) {
                    const SceneObject& icon = sib->gameObject();
                    const auto* im = icon.GetComponent<Image>();
                    const bool control = icon.GetComponent<Button>() != nullptr;
                    // A ring is drawn around its text on purpose (the revive countdown).
                    if (&icon == t.label || !icon.activeInHierarchy() || (!im && !control) ||
                        (im && (im->color.a <= 0 || im->ringWidth > 0)))
                        continue;
                    const UiRect o = ui.screenRect(icon).intersect(t.rect);
                    // The bitmap's transparent padding (2 px a side) may touch the icon.
                    if (o.width() > 4 && o.height() > 4)
                        ADD_FAILURE() << TextTable::builtIn().language(no)->code << " " << w << "x" << h << ": "
                                      << icon.name() << " covers \"" << t.label->GetComponent<Label>()->text << "\"";
                }
            }
            // Texts of labels side by side (one parent) must not run into each other. The
            // bitmaps' transparent padding may touch.
            const auto& drawn = ui.drawnTexts();
            for (size_t i = 0; i < drawn.size(); ++i)
                for (size_t j = i + 1; j < drawn.size(); ++j) {
                    const SceneObject* a = drawn[i].label;
                    const SceneObject* b = drawn[j].label;
                    if (a->transform().parent() != b->transform().parent()) continue;
                    if (alternatives.count(a) || alternatives.count(b)) continue;
                    const UiRect& r = drawn[i].rect;
                    const UiRect& q = drawn[j].rect;
                    const float ox = std::min(r.x1, q.x1) - std::max(r.x0, q.x0);
                    const float oy = std::min(r.y1, q.y1) - std::max(r.y0, q.y0);
                    // Side by side on one line; a bitmap's line height overlapping the next line is not a collision.
                    if (ox > 3 && oy > 0.6f * std::min(r.y1 - r.y0, q.y1 - q.y0))
                        ADD_FAILURE() << TextTable::builtIn().language(no)->code << " " << w << "x" << h << ": \""
                                      << a->GetComponent<Label>()->text << "\" (" << a->name() << ") runs into \""
                                      << b->GetComponent<Label>()->text << "\" (" << b->name() << ")";
                }
        }
    }
}

// A song that cannot start keeps its name on the loading screen while the reason is shown: the
// two are on screen together, so neither may cover the other (the reason wraps to three lines).
TEST_F(TextFitTest, AFailedSongsReasonAndItsNameDoNotOverlap) {
    load();
    UiSystem ui(world.engine(), nullptr, true);
    SceneObject* cover = world.engine().FindIncludingInactive("Canvas/LoadingScreen");
    cover->SetActive(true);
    SceneObject* reason = world.engine().FindIncludingInactive("Canvas/LoadingScreen/SongMessage");
    SceneObject* name = world.engine().FindIncludingInactive("Canvas/LoadingScreen/SongTitle");
    reason->SetActive(true);
    world.engine().FindIncludingInactive("Canvas/LoadingScreen/Title")->SetActive(false);
    world.engine().FindIncludingInactive("Canvas/LoadingScreen/Progress")->SetActive(false);
    reason->GetComponent<Label>()->setText(MultiLanguageText::Text("songanalysisfailed"));
    name->GetComponent<Label>()->setText("My Own Song");
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        ui.buildDrawList(w, h);
        const UiRect a = ui.screenRect(*reason), b = ui.screenRect(*name);
        const UiRect both = a.intersect(b);
        EXPECT_FALSE(both.width() > 0 && both.height() > 0) << w << "x" << h;
    }
}

// The table keeps its given lower-case cells ("zvuk", "звук", "načítání"); the settings captions
// show them with a capital first letter and the loading heading in capitals, as the English.
TEST_F(TextFitTest, GivenLowerCaseCellsAreDrawnInTheEnglishCase) {
    load();
    const std::string rows = "Canvas/SettingScreen/Card/";
    for (int no = 1; no <= TextTable::kLanguageCount; ++no) {
        MultiLanguageText::Instance()->SetLanguage(no);
        frames(1);
        const std::string code = TextTable::builtIn().language(no)->code;
        for (const char* row : {"RowSound", "RowMusic", "RowLanguage", "RowVibration", "RowSteering"}) {
            const Label* l = world.engine().FindIncludingInactive(rows + row + "/Caption")->GetComponent<Label>();
            const std::string shown = CaseMapping::apply(l->text, l->textCase);
            EXPECT_EQ(shown, CaseMapping::capitalised(shown)) << code << " " << row << ": " << shown;
        }
        const Label* heading = world.engine().FindIncludingInactive("Canvas/LoadingScreen/Title")->GetComponent<Label>();
        const std::string shown = CaseMapping::apply(heading->text, heading->textCase);
        EXPECT_EQ(shown, CaseMapping::upper(shown)) << code << ": " << shown;
    }
}

}  // namespace
}  // namespace zantiro
