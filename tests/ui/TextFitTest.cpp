// Every label of every screen fits its box in every language, landscape and portrait: a text
// too wide shrinks (to a floor) or wraps, and nothing is left overflowing.
#include <algorithm>

#include "UiScene.h"
#include "app/LanguageFonts.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/render/text/TextRenderer.h"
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
    for (SceneObject* o : world.engine().objects()) o->SetActive(true);
    for (int no = 1; no <= TextTable::kLanguageCount; ++no) {
        MultiLanguageText::Instance()->SetLanguage(no);
        ui.text()->setDefaultHanVariant(hanVariantForLanguage(no));
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            ui.buildDrawList(w, h);
            for (const SceneObject* o : ui.overflowingLabels())
                ADD_FAILURE() << TextTable::builtIn().language(no)->code << " " << w << "x" << h << ": "
                              << o->name() << " \"" << o->GetComponent<Label>()->text << "\" does not fit";
        }
    }
}

}  // namespace
}  // namespace zantiro
