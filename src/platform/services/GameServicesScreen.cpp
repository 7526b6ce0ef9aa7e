/*
 * Builds a full-screen list from scene objects and takes it down again. show() first closes the
 * previous screen, then creates a canvas root with a backdrop that carries the title, the rows and
 * the close button. root_ is the only link kept to this tree, and both close() and the destructor
 * work through it, so everything created here must hang below that root.
 */
#include "platform/services/GameServicesScreen.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"

namespace zantiro {

namespace {

constexpr int kScreenOrder = 900;  // above the game, below a rewarded video

// Setting both anchors to the same point makes `size` the actual size, independent of the
// parent's, with `offset` measured from that point.
SceneObject* child(Engine& e, SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset) {
    SceneObject* o = e.CreateObject(name, &parent.transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->anchoredPosition = offset;
    return o;
}

Label* text(SceneObject& o, const std::string& s, float size, TextAlign align = TextAlign::Center) {
    auto* l = o.AddComponent<Label>();
    l->text = s;
    l->fontSize = size;
    l->align = align;
    return l;
}

}  // namespace

// The close button's handler captures this object, so the tree must not outlive it; hence the
// immediate form of destruction.
GameServicesScreen::~GameServicesScreen() {
    if (SceneObject* o = root_.get()) engine_.DestroyImmediate(o);
}

// Does nothing when no screen is open. Clearing the reference makes root() return null straight
// away and lets show() store a new root.
void GameServicesScreen::close() {
    if (SceneObject* o = root_.get()) engine_.Destroy(o);
    root_.reset();
}

void GameServicesScreen::show(const std::string& title, const std::vector<std::string>& rows,
                              const std::string& emptyText) {
    close();
    Engine& e = engine_;
    SceneObject* root = e.CreateObject("GameServicesScreen");
    root->DontDestroyOnLoad();
    root->AddComponent<Canvas>()->sortingOrder = kScreenOrder;
    root_ = root->ref();

    SceneObject* back = e.CreateObject("Backdrop", &root->transform());
    back->AddComponent<RectTransform>()->fillParent();
    back->AddComponent<Panel>()->color = {0.04f, 0.05f, 0.1f, 0.96f};

    text(*child(e, *back, "Title", {0.5f, 1}, {900, 90}, {0, -80}), title, 48)->bold = true;
    if (rows.empty()) text(*child(e, *back, "Empty", {0.5f, 0.5f}, {900, 60}, {}), emptyText, 30);
    // Rows beyond kMaxRows are dropped without a notice.
    const size_t n = std::min(rows.size(), static_cast<size_t>(kMaxRows));
    // Rows are 40 high and 44 apart, which leaves a gap of 4: the first sits at -170, the twelfth
    // at -654. The object names count from 1.
    for (size_t i = 0; i < n; ++i) {
        SceneObject* row = child(e, *back, "Row" + std::to_string(i + 1), {0.5f, 1}, {760, 40},
                                 {0, -170 - 44.0f * static_cast<float>(i)});
        auto* p = row->AddComponent<Panel>();
        p->color = {1, 1, 1, i % 2 ? 0.04f : 0.08f};
        p->cornerRadius = 6;
        SceneObject* t = e.CreateObject("Text", &row->transform());
        t->AddComponent<RectTransform>()->fillParent();
        text(*t, rows[i], 26);
    }

    SceneObject* closeBtn = child(e, *back, "Close", {1, 1}, {72, 72}, {-60, -60});
    auto* cp = closeBtn->AddComponent<Panel>();
    cp->color = {1, 1, 1, 0.18f};
    cp->cornerRadius = 36;
    // This runs close() from a click on a button inside the very tree that close() destroys.
    closeBtn->AddComponent<Button>()->onClick.subscribe([this] { close(); });
    SceneObject* x = e.CreateObject("Text", &closeBtn->transform());
    x->AddComponent<RectTransform>()->fillParent();
    text(*x, "X", 36)->bold = true;
}

}  // namespace zantiro
