/*
 * Builds a table view out of scene objects: an opaque root with a title, optional header,
 * scrolling list, optional note, a line for an empty table and a close button. Header and rows go
 * through the same cell layout with the same column shares, which keeps the columns in line. No
 * state is kept outside the scene: the view is found again by its name among the canvas's
 * children, and closing it destroys its root.
 */
#include "ui/BoardView.h"

#include <algorithm>
#include <numeric>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selection.h"

namespace zantiro {

namespace {

// The RectTransform is added here because rect() dereferences it without a check; an object made
// another way needs one first.
SceneObject* child(SceneObject& parent, const std::string& name) {
    SceneObject* o = parent.engine().CreateObject(name, &parent.transform());
    o->AddComponent<RectTransform>();
    return o;
}

RectTransform& rect(SceneObject& o) { return *o.GetComponent<RectTransform>(); }

// Anchored at the top of its parent, stretched across it, `height` tall, `top` below the top.
void topBand(SceneObject& o, float top, float height, float inset = 0) {
    // Both vertical anchors sit at the top, so the height is absolute, while the width is relative
    // to the parent: an inset of 120 makes the band 240 narrower.
    RectTransform& r = rect(o);
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.sizeDelta = {-2 * inset, height};
    r.anchoredPosition = {0, -top};
}

Label& text(SceneObject& o, const std::string& s, float size, TextAlign align) {
    auto* l = o.AddComponent<Label>();
    l->text = s;
    l->fontSize = size;
    l->align = align;
    return *l;
}

// Cells side by side over the row, by their shares; the first column reads from the left, the
// last (a score, a state) from the right.
void cells(SceneObject& row, const std::vector<std::string>& values, const std::vector<float>& shares, float size,
           Color color, bool bold) {
    // Shares become anchor fractions: 1.3, 2.2 and 0.7 add up to 4.2, so the cells end at about
    // 0.31, 0.83 and 1 of the row. Values beyond the number of shares are not drawn.
    const float total = std::accumulate(shares.begin(), shares.end(), 0.0f);
    float at = 0;
    for (size_t i = 0; i < values.size() && i < shares.size(); ++i) {
        SceneObject* c = child(row, "Cell" + std::to_string(i + 1));
        RectTransform& r = rect(*c);
        r.anchorMin = {at / total, 0};
        at += shares[i];
        r.anchorMax = {at / total, 1};
        r.sizeDelta = {-24, 0};
        const TextAlign align = i == 0 ? TextAlign::Left : i + 1 == values.size() ? TextAlign::Right : TextAlign::Center;
        Label& l = text(*c, values[i], size, align);
        l.color = color;
        l.bold = bold;
    }
}

}  // namespace

SceneObject* BoardView::find(SceneObject& canvas) {
    // A child marked destroyed is passed over, so a view being replaced is not mistaken for the
    // new one.
    for (Transform* t : canvas.transform().children())
        if (t->gameObject().name() == kName && !t->gameObject().destroyed()) return &t->gameObject();
    return nullptr;
}

bool BoardView::close(SceneObject& canvas) {
    SceneObject* v = find(canvas);
    if (!v) return false;
    canvas.engine().Destroy(v);
    return true;
}

SceneObject* BoardView::show(SceneObject& canvas, const BoardTable& table) {
    close(canvas);
    SceneObject* root = child(canvas, kName);
    rect(*root).fillParent();
    // Opaque and full-screen: nothing behind it shows through or takes a tap.
    root->AddComponent<Panel>()->color = {0.04f, 0.05f, 0.1f, 1};

    SceneObject* title = child(*root, "Title");
    topBand(*title, 30, 80, 120);
    text(*title, table.title, 48, TextAlign::Center).bold = true;

    std::vector<float> shares = table.widths;
    // The headers set the number of columns, or the first row when there are none. Missing widths
    // become 1 and surplus ones are cut, so cells() gets one share per column.
    const size_t columns = table.headers.empty() && !table.rows.empty() ? table.rows.front().size() : table.headers.size();
    shares.resize(columns, 1.0f);

    constexpr float kHeadTop = 130, kListTop = 180;
    if (!table.headers.empty()) {
        SceneObject* head = child(*root, "Header");
        // The inset of 80 gives the header the list's width, 160 less than the root, so its
        // columns stand over those of the rows.
        topBand(*head, kHeadTop, 44, 80);
        cells(*head, table.headers, shares, 24, {0.7f, 0.75f, 0.9f, 1}, true);
    }

    SceneObject* list = child(*root, "List");
    RectTransform& lr = rect(*list);
    lr.anchorMin = {0, 0};
    lr.anchorMax = {1, 1};
    lr.pivot = {0.5f, 1};
    constexpr float kNoteHeight = 60;
    // The list starts 180 below the top and ends 40 above the bottom, or 100 with a note, whose
    // band runs from 30 to 90.
    const float below = table.note.empty() ? 40 : 40 + kNoteHeight;
    lr.sizeDelta = {-160, -kListTop - below};
    lr.anchoredPosition = {0, -kListTop};
    auto* scroll = list->AddComponent<ScrollView>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = MovementType::Clamped;
    SceneObject* content = child(*list, "Content");
    // The content is as tall as its rows, which gives the list its scroll range: 13 rows of 46
    // make 598.
    topBand(*content, 0, kRowHeight * static_cast<float>(table.rows.size()));
    scroll->content = content->ref();

    for (size_t i = 0; i < table.rows.size(); ++i) {
        SceneObject* row = child(*content, "Row" + std::to_string(i + 1));
        topBand(*row, kRowHeight * static_cast<float>(i), kRowHeight - 4);
        auto* p = row->AddComponent<Panel>();
        p->color = {1, 1, 1, i % 2 ? 0.05f : 0.10f};
        p->cornerRadius = 6;
        const bool dim = i < table.dimmed.size() && table.dimmed[i];
        cells(*row, table.rows[i], shares, 26, dim ? Color{1, 1, 1, 0.45f} : Color::white(), false);
    }
    if (!table.note.empty()) {
        SceneObject* note = child(*root, "Note");
        RectTransform& r = rect(*note);
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 0};
        r.pivot = {0.5f, 0};
        r.sizeDelta = {-160, kNoteHeight};
        r.anchoredPosition = {0, 30};
        text(*note, table.note, 30, TextAlign::Center).bold = true;
    }
    if (table.rows.empty()) {
        SceneObject* empty = child(*root, "Empty");
        RectTransform& r = rect(*empty);
        r.anchorMin = r.anchorMax = {0.5f, 0.5f};
        r.sizeDelta = {900, 60};
        text(*empty, table.emptyText, 30, TextAlign::Center);
    }

    SceneObject* closeBtn = child(*root, "Close");
    RectTransform& cr = rect(*closeBtn);
    cr.anchorMin = cr.anchorMax = {1, 1};
    cr.sizeDelta = {72, 72};
    cr.anchoredPosition = {-60, -60};
    auto* cp = closeBtn->AddComponent<Panel>();
    cp->color = {1, 1, 1, 0.18f};
    cp->cornerRadius = 36;
    Ref<SceneObject> self = root->ref();
    // The handler captures a Ref and tests it, since the view can also be destroyed by close() or
    // by a replacement.
    closeBtn->AddComponent<Button>()->onClick.subscribe([self] {
        if (SceneObject* v = self.get()) v->engine().Destroy(v);
    });
    SceneObject* x = child(*closeBtn, "Text");
    rect(*x).fillParent();
    text(*x, "X", 36, TextAlign::Center).bold = true;
    // Keys and pad start on the only control the view has.
    Selection::SetSelected(closeBtn);
    return root;
}

}  // namespace zantiro
