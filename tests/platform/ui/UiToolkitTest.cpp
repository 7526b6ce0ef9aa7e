// The interface toolkit on scripted input: layout, clicks, scroll views, animations, navigation.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/render/PngIo.h"
#include "platform/ui/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/KeyArea.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selection.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/UiSystem.h"

namespace zantiro {
namespace {

// Runs a real engine with scripted input and one canvas, stepping time by hand. Screen coordinates
// start at the bottom left with y growing up, so on the default 1280 x 720 screen the canvas
// centre is (640, 360).
class UiToolkitTest : public ::testing::Test {
protected:
    // The last argument of ui_ turns text off, so these tests need no installed fonts; the label
    // alignment test builds its own system with text on.
    UiToolkitTest() : engine_(registry_, std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets"), ui_(engine_, &input_, false) {
        engine_.addSystem(&input_);
        engine_.addSystem(&ui_);
        canvas_ = engine_.CreateObject("Canvas");
        canvas_->AddComponent<Canvas>();  // 1280 x 720 reference, the default screen
        // The selection is static and outlives a test, so focus left by an earlier one is dropped
        // here.
        Selection::Clear();
    }
    // Members die in reverse order, ui_ and input_ before engine_. Both are unregistered first so
    // that the engine never holds a pointer to a destroyed system.
    ~UiToolkitTest() override {
        engine_.removeSystem(&ui_);
        engine_.removeSystem(&input_);
    }
    // With both anchors on one point, sizeDelta is the full size in canvas units and pos is the
    // offset of the pivot, centred by default, from that point. Tests that need a stretched or
    // edge-aligned element change anchorMax or pivot afterwards.
    SceneObject* element(const char* name, SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        SceneObject* o = engine_.CreateObject(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    // The position counts from the canvas centre, so {0, 200} puts the button's middle at (640,
    // 560) on the default screen. The handler keeps the pointer to the counter, which must
    // therefore outlive the last click.
    Button* button(const char* name, Vec2 pos, int* clicks) {
        SceneObject* o = element(name, canvas_, {0.5f, 0.5f}, pos, {200, 80});
        o->AddComponent<Panel>()->color = {0.2f, 0.4f, 0.9f, 1};
        auto* b = o->AddComponent<Button>();
        b->onClick.subscribe([clicks] { ++*clicks; });
        return b;
    }
    void frame(float dt = 1.0f / 60) { engine_.Frame(dt); }
    // Press and release are both scripted before a frame runs, and two frames follow to work them
    // off. A test that wants to look at the pressed state has to run its own frame between the
    // two.
    void click(Vec2 at) {
        input_.pointerDown(at);
        input_.pointerUp();
        frame();
        frame();
    }

    // The declaration order matters: engine_ is built from registry_, and ui_ from engine_ and
    // input_.
    ComponentRegistry registry_;
    Engine engine_;
    ScriptedInput input_;
    UiSystem ui_;
    SceneObject* canvas_ = nullptr;
};

TEST_F(UiToolkitTest, RectsFollowAnchorsPivotAndCanvasScale) {
    // Anchor and pivot both at the top right: the right edge is 1280 - 10 = 1270 and the left 1270
    // - 100 = 1170; the top is 710 and the bottom 660.
    SceneObject* topRight = element("TopRight", canvas_, {1, 1}, {-10, -10}, {100, 50});
    topRight->GetComponent<RectTransform>()->pivot = {1, 1};
    SceneObject* stretch = element("Bar", canvas_, {0, 0}, {0, 0}, {0, 40});
    // With the anchors spread over the full width, sizeDelta.x is added to that span; its 0 gives
    // exactly the screen width. The pivot at the bottom makes the 40 units of height grow upwards
    // from the edge.
    stretch->GetComponent<RectTransform>()->anchorMax = {1, 0};
    stretch->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    // Placed relative to its parent and not the canvas: the parent's centre is (1220, 685), hence
    // 1210 to 1230 and 680 to 690.
    SceneObject* child = element("Child", topRight, {0.5f, 0.5f}, {0, 0}, {20, 10});

    struct Case {
        int w, h;
        UiRect topRight, bar, child;
    } cases[] = {
        {1280, 720, {1170, 660, 1270, 710}, {0, 0, 1280, 40}, {1210, 680, 1230, 690}},
        // Twice the reference size: everything doubles.
        {2560, 1440, {2340, 1320, 2540, 1420}, {0, 0, 2560, 80}, {2420, 1360, 2460, 1380}},
        // Portrait 720 x 1280 with the default half-and-half match: scale sqrt(0.5625 * 1.778) = 1.
        {720, 1280, {610, 1220, 710, 1270}, {0, 0, 720, 40}, {650, 1240, 670, 1250}},
    };
    // The same objects are laid out again for each size, so a rectangle kept from the previous
    // screen would show up as a failure.
    for (const Case& c : cases) {
        engine_.screenWidth = c.w;
        engine_.screenHeight = c.h;
        frame();
        auto same = [](UiRect a, UiRect b) {
            return std::abs(a.x0 - b.x0) < 0.5f && std::abs(a.y0 - b.y0) < 0.5f && std::abs(a.x1 - b.x1) < 0.5f &&
                   std::abs(a.y1 - b.y1) < 0.5f;
        };
        EXPECT_TRUE(same(ui_.screenRect(*topRight), c.topRight)) << c.w << "x" << c.h;
        EXPECT_TRUE(same(ui_.screenRect(*stretch), c.bar)) << c.w << "x" << c.h;
        EXPECT_TRUE(same(ui_.screenRect(*child), c.child)) << c.w << "x" << c.h;
    }
}

TEST_F(UiToolkitTest, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
    int clicks = 0;
    Button* b = button("Play", {0, 0}, &clicks);
    frame();
    click({640, 360});
    EXPECT_EQ(clicks, 1);

    // The press gets a frame of its own here, since pressed is only updated while a frame runs.
    input_.pointerDown({640, 360});
    frame();
    EXPECT_TRUE(b->pressed);
    // Move and release arrive before the next frame, so the release has to be judged at the new
    // place and not where the press happened.
    input_.pointerMove({100, 100});
    input_.pointerUp();
    frame();
    frame();
    EXPECT_EQ(clicks, 1) << "released elsewhere: no click";

    b->interactable = false;
    click({640, 360});
    EXPECT_EQ(clicks, 1) << "disabled";

    b->interactable = true;
    b->gameObject().SetActive(false);
    click({640, 360});
    EXPECT_EQ(clicks, 1) << "hidden";
}

TEST_F(UiToolkitTest, TheTopmostElementTakesThePointer) {
    int under = 0, over = 0;
    button("Under", {0, 0}, &under);
    // A label on the button passes the click to it; an opaque panel in front blocks it.
    SceneObject* label = element("Caption", &engine_.Find("Canvas/Under")->transform().gameObject(),
                                 {0.5f, 0.5f}, {0, 0}, {150, 40});
    // The caption covers 565 to 715 across the button's middle, so the click at (640, 360) lands
    // on the label first.
    label->AddComponent<Label>()->text = "PLAY";
    frame();
    click({640, 360});
    EXPECT_EQ(under, 1);

    // Created after the button and so in front of it. It spans x 640 to 740 while the button spans
    // 540 to 740: a click at 680 hits the cover, one at 580 only the button.
    SceneObject* cover = element("Cover", canvas_, {0.5f, 0.5f}, {50, 0}, {100, 100});
    cover->AddComponent<Panel>()->color = {0, 0, 0, 0.8f};
    button("Over", {0, 200}, &over);
    frame();
    click({680, 360});
    EXPECT_EQ(under, 1) << "covered";
    click({580, 360});
    EXPECT_EQ(under, 2) << "the uncovered part still works";
    click({640, 560});
    EXPECT_EQ(over, 1);
    // A panel that only shows (a passing message) lets the tap through.
    cover->GetComponent<Panel>()->raycastTarget = false;
    frame();
    click({680, 360});
    EXPECT_EQ(under, 3);
}

TEST_F(UiToolkitTest, AHandlerMayRemoveTheWholeInterface) {
    int clicks = 0;
    Button* b = button("Close", {0, 0}, &clicks);
    // Destroys the canvas, and with it this button, while its own onClick is still being
    // dispatched. After that frame b dangles and must not be used.
    b->onClick.subscribe([this] { engine_.DestroyImmediate(canvas_); });
    frame();
    input_.pointerDown({640, 360});
    frame();
    input_.pointerUp();
    input_.keyPress(Key::Right);  // a navigation key in the very frame of the click
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine_.Find("Canvas"), nullptr);
    // One more frame with no canvas left: the toolkit must not reach for the removed button as its
    // pressed or selected element.
    frame();
}

TEST_F(UiToolkitTest, AGridReflowsItsCardsToItsWidthAndGrowsToItsRows) {
    // The height starts at 0, so whatever height is measured below was set by the grid. The pivot
    // at the top makes it grow downwards.
    SceneObject* list = element("List", canvas_, {0.5f, 1}, {0, 0}, {340, 0});
    list->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    auto* grid = list->AddComponent<GridLayout>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    grid->paddingTop = grid->paddingBottom = 5;
    std::vector<SceneObject*> cards;
    // The 1 x 1 size is a dummy: the grid gives its cards cellSize, which is why the fourth card
    // is expected to be 100 x 50.
    for (const char* n : {"1", "2", "3", "4", "5", "6"}) cards.push_back(element(n, list, {0, 0}, {0, 0}, {1, 1}));
    cards[5]->SetActive(false);  // a hidden card takes no cell

    // Three columns need 3 * 100 + 2 * 10 = 320 and fit into 340; a fourth would need 430. At 200
    // even two, needing 210, are too wide. The 320 are centred in the list, which starts at 640 -
    // 170 = 470, so the first column begins at 480. The second row holds only two cards yet still
    // starts there.
    struct Case {
        float width;
        int columns;
        float height;
        UiRect fourth;  // the fourth card, screen rect
    } cases[] = {
        // Three across: the fourth card opens the second row at the left.
        {340, 3, 5 + 50 + 10 + 50 + 5, {480, 720 - 5 - 50 - 10 - 50, 580, 720 - 5 - 50 - 10}},
        // Narrow: one column, the cards stacked and centred.
        {200, 1, 5 + 5 * 50 + 4 * 10 + 5, {590, 720 - 5 - 4 * 50 - 3 * 10, 690, 720 - 5 - 3 * 50 - 3 * 10}},
    };
    for (const Case& c : cases) {
        // Only the width is set; one frame must both reflow the cards and adjust the height.
        list->GetComponent<RectTransform>()->sizeDelta.x = c.width;
        frame();
        EXPECT_EQ(grid->columnsFor(c.width), c.columns);
        UiRect r = ui_.screenRect(*list);
        EXPECT_NEAR(r.height(), c.height, 0.5f) << c.width;
        UiRect f = ui_.screenRect(*cards[3]);
        EXPECT_NEAR(f.x0, c.fourth.x0, 0.5f) << c.width;
        EXPECT_NEAR(f.y0, c.fourth.y0, 0.5f) << c.width;
        EXPECT_NEAR(f.x1, c.fourth.x1, 0.5f) << c.width;
        EXPECT_NEAR(f.y1, c.fourth.y1, 0.5f) << c.width;
    }
}

TEST_F(UiToolkitTest, ARightToLeftCanvasMirrorsPlacesFillsAndGridsButNotWhatKeepsItsDirection) {
    // Its left edge is 20 and its right 120. Mirroring turns the right edge into the new left one:
    // 1280 - 120 = 1160.
    SceneObject* back = element("Back", canvas_, {0, 1}, {20, -20}, {100, 50});
    back->GetComponent<RectTransform>()->pivot = {0, 1};
    SceneObject* bar = element("Bar", canvas_, {0, 0}, {0, 0}, {0, 40});
    bar->GetComponent<RectTransform>()->anchorMax = {1, 0};
    // The centre at 50 with a width of 100 puts the left edge at 0, flush with the bar; mirrored
    // it ends flush with the right side.
    SceneObject* fill = element("Fill", bar, {0, 0.5f}, {50, 0}, {100, 20});
    auto* im = fill->AddComponent<Image>();
    im->fillMethod = FillMethod::Horizontal;
    im->fillAmount = 0.3f;
    SceneObject* kept = element("Kept", bar, {0, 0.5f}, {50, 0}, {100, 20});
    // Has the same place as Fill, so the two differ only by this flag. It covers the children as
    // well: InKept stays at 0 without setting the flag itself.
    kept->GetComponent<RectTransform>()->keepDirection = true;
    kept->AddComponent<Image>()->fillMethod = FillMethod::Horizontal;
    SceneObject* inKept = element("InKept", kept, {0, 0.5f}, {10, 0}, {20, 20});
    SceneObject* list = element("List", canvas_, {0.5f, 1}, {0, -100}, {340, 0});
    list->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    auto* grid = list->AddComponent<GridLayout>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    // The list is wide enough for three columns and the row starts at 480 even with two cards.
    // Mirrored, the first cell spans 700 to 800, so the row is read from the right.
    SceneObject* first = element("First", list, {0, 0}, {0, 0}, {1, 1});
    element("Second", list, {0, 0}, {0, 0}, {1, 1});

    struct Expect {
        bool rtl;
        float backX0, fillX0, keptX0, inKeptX0, firstX0;
        bool fromRight;
    } cases[] = {
        {false, 20, 0, 0, 0, 480, false},
        // Mirrored across the screen's middle; what keeps its direction stays, with its children.
        {true, 1280 - 120, 1280 - 100, 0, 0, 1280 - 480 - 100, true},
    };
    for (const Expect& c : cases) {
        canvas_->GetComponent<Canvas>()->rightToLeft = c.rtl;
        frame();
        SCOPED_TRACE(c.rtl ? "right to left" : "left to right");
        EXPECT_NEAR(ui_.screenRect(*back).x0, c.backX0, 0.5f);
        EXPECT_NEAR(ui_.screenRect(*fill).x0, c.fillX0, 0.5f);
        EXPECT_NEAR(ui_.screenRect(*kept).x0, c.keptX0, 0.5f);
        EXPECT_NEAR(ui_.screenRect(*inKept).x0, c.inKeptX0, 0.5f);
        EXPECT_NEAR(ui_.screenRect(*first).x0, c.firstX0, 0.5f) << "the grid's first cell starts the row";
        EXPECT_NEAR(ui_.screenRect(*back).y1, 700, 0.5f) << "heights never change";
        const UiDrawList& dl = ui_.buildDrawList(1280, 720);
        std::vector<bool> fromRight;
        // Only Fill and Kept use a horizontal fill, and their quads come in creation order, so
        // index 0 is Fill and index 1 is Kept.
        for (const UiQuad& q : dl.quads)
            if (q.fill == UiFill::Horizontal) fromRight.push_back(q.fillFromRight);
        ASSERT_EQ(fromRight.size(), 2u);
        EXPECT_EQ(fromRight[0], c.fromRight) << "the bar fills from the reading start";
        EXPECT_FALSE(fromRight[1]) << "kept direction";
    }
}

TEST_F(UiToolkitTest, ALabelAlignedToItsStartAlignsRightInARightToLeftCanvas) {
    // A second system with text on, not added to the engine. No frame is run in this test:
    // buildDrawList lays out the canvas itself, and only then are drawnTexts and screenRect read.
    UiSystem withText(engine_, &input_, true);
    if (!withText.text()) GTEST_SKIP() << "no interface fonts installed";
    SceneObject* row = element("Row", canvas_, {0.5f, 0.5f}, {0, 0}, {600, 60});
    // Occupies 340 to 720, the left part of a row that spans 340 to 940. Mirrored within the row
    // it becomes 560 to 940.
    SceneObject* caption = element("Caption", row, {0, 0.5f}, {190, 0}, {380, 50});
    auto* l = caption->AddComponent<Label>();
    l->text = "صدا";
    // Left stands for the reading start here. The text is in a right-to-left script in both
    // passes, yet sits left in the first one, so the canvas decides the side and not the letters.
    l->align = TextAlign::Left;
    for (bool rtl : {false, true}) {
        canvas_->GetComponent<Canvas>()->rightToLeft = rtl;
        withText.buildDrawList(1280, 720);
        ASSERT_EQ(withText.drawnTexts().size(), 1u);
        const UiRect box = withText.screenRect(*caption), text = withText.drawnTexts()[0].rect;
        if (rtl) {
            EXPECT_NEAR(box.x1, 640 + 300, 0.5f) << "the caption moved to the row's right end";
            EXPECT_NEAR(text.x1, box.x1, 1) << "and its text sits at its right edge";
        } else {
            EXPECT_NEAR(text.x0, box.x0, 1);
        }
    }
}

// Adds a horizontal scroll view to the fixture. The view is 400 wide and its content 1200, which
// leaves 800 units of travel: anchoredPosition.x runs from 0 at the start to -800 at the far end,
// and normalizedPosition.x from 0 to 1.
class ScrollTest : public UiToolkitTest {
protected:
    ScrollTest() {
        SceneObject* view = element("Scroll", canvas_, {0.5f, 0.5f}, {0, 0}, {400, 200});
        scroll_ = view->AddComponent<ScrollView>();
        view->AddComponent<Panel>()->color = {0, 0, 0, 0.5f};
        SceneObject* content = element("Content", view, {0, 0.5f}, {0, 0}, {1200, 200});
        content_ = content->GetComponent<RectTransform>();
        // With pivot and anchor both at the left, anchoredPosition.x is directly the distance of
        // the content's left edge from the view's.
        content_->pivot = {0, 0.5f};
        scroll_->content = content->ref();
        frame();
    }
    // Each step gets its own frame, so the scroll view sees a steady motion from which a release
    // speed can follow. Moving 200 in 10 steps is 20 per frame, or 1200 per second at 60 frames.
    void drag(Vec2 from, Vec2 to, int steps) {
        input_.pointerDown(from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            input_.pointerMove(from + (to - from) * (float(i) / steps));
            frame();
        }
        input_.pointerUp();
        frame();
    }
    // Both components belong to objects under canvas_, so these pointers hold only while the
    // canvas exists.
    ScrollView* scroll_;
    RectTransform* content_;
};

TEST_F(ScrollTest, DragMovesContentAndInertiaCarriesOnThenStops) {
    drag({700, 360}, {500, 360}, 10);
    float afterDrag = content_->anchoredPosition.x;
    // The finger moves 200; the looser bound allows for a part of that not reaching the content.
    EXPECT_LT(afterDrag, -150);
    EXPECT_LT(scroll_->velocity.x, 0) << "released while moving";
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_LT(content_->anchoredPosition.x, afterDrag) << "inertia";
    // Ten seconds of frames. The comparison leaves no real tolerance around 0, so the speed has to
    // end at zero and not merely fade towards it.
    for (int i = 0; i < 600; ++i) frame();
    EXPECT_FLOAT_EQ(scroll_->velocity.x, 0);
    EXPECT_GT(scroll_->normalizedPosition.x, 0);
    EXPECT_LE(scroll_->normalizedPosition.x, 1);
}

TEST_F(ScrollTest, ElasticSpringsBackAndClampedNeverPasses) {
    // Relies on the elastic movement being the default, as the type is changed only further down.
    drag({500, 360}, {700, 360}, 10);  // past the start
    EXPECT_GT(content_->anchoredPosition.x, 0);
    EXPECT_LT(content_->anchoredPosition.x, 200) << "rubber band: less than the finger moved";
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(content_->anchoredPosition.x, 0, 0.5f);

    scroll_->movementType = MovementType::Clamped;
    drag({500, 360}, {700, 360}, 10);
    EXPECT_NEAR(content_->anchoredPosition.x, 0, 0.01f);
    // The finger covers 700 of the 800 units, at 140 per frame; inertia has to bring the rest, and
    // the clamp must stop it at 400 - 1200 = -800. The drag also runs on after the pointer has
    // left the view at x 440.
    drag({800, 360}, {100, 360}, 5);
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_NEAR(content_->anchoredPosition.x, -800, 0.5f) << "stops at the far end";
    EXPECT_NEAR(scroll_->normalizedPosition.x, 1, 1e-3);
}

TEST_F(ScrollTest, CodeSetsTheNormalisedPositionAndADragIsNoClick) {
    // Half of the 800 units of travel, hence -400 below.
    scroll_->setNormalizedPosition({0.5f, 0});
    frame();
    EXPECT_NEAR(content_->anchoredPosition.x, -400, 0.5f);

    int clicks = 0;
    // The content's left edge is now at 440 - 400 = 40, so an item at 600 in it has its centre at
    // x 640.
    SceneObject* item = element("Item", &content_->gameObject(), {0, 0.5f}, {600, 0}, {100, 100});
    item->AddComponent<Panel>()->color = {1, 1, 1, 1};
    item->AddComponent<Button>()->onClick.subscribe([&] { ++clicks; });
    frame();
    click({640, 360});  // the item now sits at the middle of the screen
    EXPECT_EQ(clicks, 1);
    // The content follows the finger, so the release can still be over the same button. It is the
    // drag that must cancel the click, not the place of the release.
    drag({640, 360}, {560, 360}, 4);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, ARightToLeftListStartsAtItsRightEndAndScrollsTowardsTheLeft) {
    canvas_->GetComponent<Canvas>()->rightToLeft = true;
    // Gives the content a few frames to settle at its new start after the canvas has changed
    // direction.
    for (int i = 0; i < 5; ++i) frame();
    const UiRect view = ui_.screenRect(scroll_->gameObject());
    EXPECT_NEAR(ui_.screenRect(content_->gameObject()).x1, view.x1, 0.5f) << "resting at its start";
    drag({500, 360}, {700, 360}, 10);  // the finger pulls the far (left) part into view
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_GT(ui_.screenRect(content_->gameObject()).x1, view.x1 + 100);
    // Position 0 is the right end in this direction and grows as the content moves right; 0.1
    // stands for 80 of the 800 units.
    EXPECT_GT(scroll_->normalizedPosition.x, 0.1f);
    scroll_->setNormalizedPosition({1, 0});
    frame();
    frame();  // laid out after the move
    EXPECT_NEAR(ui_.screenRect(content_->gameObject()).x0, view.x0, 0.5f) << "the far end at the left edge";
}

// A vertical list shorter than its view rests at the top, where a list is read from.
TEST_F(UiToolkitTest, AShortVerticalListRestsAtTheTopOfItsView) {
    SceneObject* view = element("List", canvas_, {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->horizontal = false;
    scroll->vertical = true;
    SceneObject* content = element("Content", view, {0.5f, 1}, {0, 0}, {400, 100});
    content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    content->GetComponent<RectTransform>()->anchoredPosition = {0, -150};  // pushed down by hand
    scroll->content = content->ref();
    // The elastic pass has to bring the content up from where it was pushed. The clamped pass
    // begins with it already at the top and checks that it stays there.
    for (MovementType m : {MovementType::Elastic, MovementType::Clamped}) {
        scroll->movementType = m;
        for (int i = 0; i < 120; ++i) frame();
        EXPECT_NEAR(ui_.screenRect(*content).y1, ui_.screenRect(*view).y1, 0.5f) << static_cast<int>(m);  // y grows up
    }
}

TEST_F(UiToolkitTest, ScoreGotAnimShowsAnInvisibleLabelThenHidesIt) {
    SceneObject* o = element("LbLGetScore", canvas_, {0.5f, 0.5f}, {0, 0}, {200, 60});
    auto* l = o->AddComponent<Label>();
    l->text = "+10";
    // The label's own alpha is 0, so its text can only become visible through the animation.
    l->setAlpha(0);
    auto* anim = o->AddComponent<UIAnimator>();
    anim->clips = {"ScoreGotAnim"};
    frame();
    // Measured before the trigger, as later rectangles include the animation's movement.
    UiRect rest = ui_.screenRect(*o);
    anim->SetTrigger("ScoreGotAnim");
    // The clip's time counts from the first frame after the trigger, so this 0.3 is not part of it
    // and the next frame shows the pose at 0.3 s.
    frame(0.3f);  // stamps the start
    frame(0.3f);
    UiRect mid = ui_.screenRect(*o);
    EXPECT_GT(mid.y0, rest.y0 + 10) << "rises";
    // Poses can be asked for by clip name and time without an object. Five seconds is past the end
    // of both clips, so those lines check the pose that is held.
    const UiAnimationLibrary& lib = ui_.animations();
    EXPECT_GT(lib.pose("ScoreGotAnim", 0.3f).alpha, 0.9f);
    EXPECT_FLOAT_EQ(lib.pose("ScoreGotAnim", 5).alpha, 0) << "holds invisible at the end";
    EXPECT_FLOAT_EQ(lib.pose("NewScore", 0.08f).scale, 1.35f);
    EXPECT_FLOAT_EQ(lib.pose("NewScore", 5).scale, 1);
}

TEST_F(UiToolkitTest, NewScorePopsAroundThePivot) {
    SceneObject* o = element("Score", canvas_, {0.5f, 1}, {0, -50}, {200, 80});
    auto* anim = o->AddComponent<UIAnimator>();
    o->AddComponent<Label>()->text = "10";
    frame();
    UiRect rest = ui_.screenRect(*o);
    anim->Play("NewScore");
    // A tiny frame to stamp the start; the next then lands at 0.08 s, the peak, where the width of
    // 200 becomes 270.
    frame(0.001f);
    frame(0.08f);
    UiRect pop = ui_.screenRect(*o);
    EXPECT_NEAR(pop.width(), rest.width() * 1.35f, 1);
    EXPECT_NEAR(pop.x0 + pop.x1, rest.x0 + rest.x1, 0.5f) << "centred on the pivot";
    // By now the clip is over, and the size must be back without any drift from the scaling.
    frame(1);
    EXPECT_NEAR(ui_.screenRect(*o).width(), rest.width(), 0.01f);
}

TEST_F(UiToolkitTest, KeysMoveTheSelectionAndSubmitClicks) {
    int left = 0, right = 0, below = 0;
    button("Left", {-300, 0}, &left);
    Button* r = button("Right", {300, 0}, &right);
    button("Below", {300, -200}, &below);
    frame();
    // The screen's first control holds the focus before any key.
    EXPECT_EQ(Selection::current(), engine_.Find("Canvas/Left"));
    input_.keyPress(Key::Right);
    frame();
    frame();
    EXPECT_EQ(Selection::current(), &r->gameObject());
    // An axis keeps its value until it is set again, unlike a key press, so it returns to 0 before
    // Return is pressed; otherwise the stick would still be pointing down.
    input_.axis("Vertical", -1);  // the stick down
    frame();
    EXPECT_EQ(Selection::current(), engine_.Find("Canvas/Below"));
    input_.axis("Vertical", 0);
    input_.keyPress(Key::Return);
    frame();
    frame();
    EXPECT_EQ(below, 1);
    EXPECT_EQ(left + right, 0);
}

// Inside a KeyArea (a carousel's controls) left and right are the game's: the focus stays; up,
// down and Tab still move it, and outside the area the arrows move it as anywhere.
TEST_F(UiToolkitTest, AKeyAreaKeepsLeftAndRightForTheGame) {
    int n = 0;
    SceneObject* area = element("Area", canvas_, {0.5f, 0.5f}, {0, -200}, {1280, 200});
    area->AddComponent<KeyArea>();
    SceneObject* inside = element("Buy", area, {0.5f, 0.5f}, {0, 0}, {200, 80});
    inside->AddComponent<Panel>()->color = {1, 1, 1, 1};
    inside->AddComponent<Button>();
    button("TabA", {-150, 200}, &n);
    button("TabB", {150, 200}, &n);
    frame();
    // The focus starts inside the area (its first control): left and right are the game's.
    EXPECT_EQ(Selection::current(), inside);
    input_.keyPress(Key::Right);
    frame();
    EXPECT_EQ(Selection::current(), inside);
    // Selects the control by code, so the Left key is tested from a known focus.
    Selection::SetSelected(inside);
    input_.keyPress(Key::Left);
    frame();
    EXPECT_EQ(Selection::current(), inside);
    input_.keyPress(Key::Up);
    frame();
    ASSERT_NE(Selection::current(), inside);
    SceneObject* tab = Selection::current();
    // Up may land on either tab, as both lie 150 to the side of the area's control. The key is
    // chosen to point at the other tab, so there is always a neighbour to move to.
    input_.keyPress(tab == engine_.Find("Canvas/TabA") ? Key::Right : Key::Left);
    frame();
    EXPECT_NE(Selection::current(), tab) << "outside the area the arrows move the focus";
}

TEST(UiAssets, SpritesAndVideoFramesComeFromTheAssetFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path assets = fs::temp_directory_path() / ("zantiro-ui-assets-" + std::to_string(getpid()));
    fs::create_directories(assets / "ui");
    fs::create_directories(assets / "howto");
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        Bitmap bmp(8, 8);
        for (int i = 0; i < 64; ++i) {
            uint8_t* p = bmp.pixel(i % 8, i / 8);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
        return bmp;
    };
    ASSERT_TRUE(PngIo::save(assets / "ui" / "dot.png", solid(255, 0, 0)));
    // A different red value per frame lets a single pixel tell which picture of the sequence is
    // shown.
    const uint8_t reds[3] = {10, 20, 30};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PngIo::save(assets / "howto" / ("frame" + std::to_string(i) + ".png"), solid(reds[i], 0, 0)));

    ComponentRegistry reg;
    Engine engine(reg, assets);
    // No input is passed: layout, drawing and video playback have to work without it.
    UiSystem ui(engine, nullptr, false);
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* img = engine.CreateObject("Img", &canvas->transform());
    img->AddComponent<Image>()->sprite = "dot.png";
    SceneObject* missing = engine.CreateObject("Missing", &canvas->transform());
    missing->AddComponent<Image>()->sprite = "nope.png";
    SceneObject* video = engine.CreateObject("Video", &canvas->transform());
    auto* vp = video->AddComponent<VideoPlayer>();
    vp->frames = "howto";
    vp->frameRate = 10;
    vp->Play();
    engine.addSystem(&ui);
    // 0.15 s at 10 frames per second is 1.5, so index 1 with red 20. Times halfway between two
    // frames keep rounding from deciding the result.
    engine.Frame(0.15f);  // frame index 1 of the sequence
    const UiDrawList& list = ui.buildDrawList(1280, 720);
    // The canvas itself draws nothing, so the quads are Img, Missing and Video in the order of
    // their creation.
    ASSERT_EQ(list.quads.size(), 3u);
    ASSERT_TRUE(list.quads[0].image);
    EXPECT_EQ(list.quads[0].image->pixel(0, 0)[0], 255);
    EXPECT_FALSE(list.quads[1].image) << "a missing sprite draws as a plain tinted rectangle";
    ASSERT_TRUE(list.quads[2].image);
    EXPECT_EQ(list.quads[2].image->pixel(0, 0)[0], 20);
    // 0.35 s gives 3.5, so index 3, which wraps to 0 in a sequence of three: red 10.
    engine.Frame(0.2f);  // 0.35 s: the sequence loops back to its first frame
    EXPECT_EQ(ui.buildDrawList(1280, 720).quads[2].image->pixel(0, 0)[0], 10);
    // ui is declared after engine and destroyed before it, so it has to be unregistered first, as
    // in the fixture.
    engine.removeSystem(&ui);
    fs::remove_all(assets);
}

}  // namespace
}  // namespace zantiro
