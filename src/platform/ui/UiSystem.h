// The interface toolkit at run time: layout, drawing, pointer and key handling of the element
// components (Canvas, RectTransform, Panel, Image, Label, Button, ScrollView, UIAnimator,
// VideoPlayer, Selection).
//
// As an EngineSystem, in pollInput (register it after the input backend): lays the trees out,
// advances animations and scroll views, and turns the pointer into button clicks (a press and a
// release over the same interactable button; a drag past the threshold inside a scroll view
// scrolls it instead) and keys into selection moves (arrows, the axes, Tab) and submits (Return,
// Space). As a RenderOverlay (add it to the RenderSystem): lays out again after the frame's
// updates and hands the renderer one draw list.
//
// Painter's order: canvases by sortingOrder, then each tree depth first; on one object its
// panel background, image, video frame, then its label text.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Ref.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/UiAnimationLibrary.h"

namespace zantiro {

class Button;
class Engine;
class Input;
class ScrollView;
class SceneObject;
class TextRenderer;
struct TextStyle;
class Label;

class UiSystem : public EngineSystem, public RenderOverlay {
public:
    // `input` null: the engine's services().input at each frame. `withText` false skips fonts.
    UiSystem(Engine& engine, Input* input = nullptr, bool withText = true);
    ~UiSystem() override;

    void pollInput() override;
    void drawOverlay(Renderer& renderer, int widthPx, int heightPx) override;

    // This frame's draw list for a screen of the given size (what drawOverlay draws).
    const UiDrawList& buildDrawList(int widthPx, int heightPx);

    TextRenderer* text() { return text_.get(); }  // null without fonts
    UiAnimationLibrary& animations() { return animations_; }
    // Pixels, origin bottom left, as last laid out (animations applied); empty when not shown.
    UiRect screenRect(const SceneObject& obj) const;
    bool pointerOverUi() const { return pointerOverUi_; }
    // Labels of the last draw whose text, even at its smallest size, does not fit its box.
    const std::vector<const SceneObject*>& overflowingLabels() const { return overflowing_; }
    // Where the last draw put each label's text (pixels, origin bottom left).
    struct DrawnText {
        const SceneObject* label;
        UiRect rect;
    };
    const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }

    // What a tap can reach, as the pointer handling itself decides it (scripts, the autopilot and
    // tests tap through these, never by calling a control's operation).
    struct Control {
        Ref<SceneObject> object;  // the object carrying the Button
        std::string path;         // names from the scene root: "Canvas/Home/MainButtons/PlayButton"
        std::string label;        // its visible texts, in drawing order, joined by spaces
        std::vector<std::string> texts;
        Vec2 centre;              // pixels, origin bottom left
    };
    // Lays the trees out afresh for the current screen (the frame's updates may have changed it).
    void relayout();
    // Visible, interactable buttons whose centre lies on the screen and is not covered by other
    // interface: a tap there clicks them. Drawing order.
    std::vector<Control> controls() const;
    // The element a pointer at `p` lands on and the button it would click (either may be null).
    struct Landing {
        SceneObject* element = nullptr;
        SceneObject* button = nullptr;
    };
    Landing landingAt(Vec2 p) const;
    static std::string pathOf(const SceneObject& o);
    std::vector<std::string> visibleTexts(const SceneObject& o) const;
    // A laid-out label's text as it is drawn: in its text case and its canvas's digits.
    std::string shownText(const SceneObject& label) const;
    bool dragging() const { return dragging_; }
    float dragThreshold = 10;  // pixels
    float wheelStep = 60;      // canvas units per wheel notch

private:
    struct Node {
        SceneObject* obj = nullptr;
        int parent = -1;
        UiRect local;          // canvas units, in the parent's space
        UiRect rect;           // pixels
        float kx = 1, ky = 1;  // pixels per local unit
        float canvasScale = 1;
        float alpha = 1;       // the element's own graphics
        float childAlpha = 1;  // multiplier handed to the children
        int clip = -1;
        bool target = false;   // takes the pointer
        bool rtl = false;      // lays itself and its children out right to left
        char32_t digitZero = 0;  // draws ASCII digits in this script (0: as written)
        bool mirrored = false; // its place in the parent is the mirror image of the one it gives
    };
    struct ScrollState {
        Ref<ScrollView> view;
        Vec2 written{-1, -1};  // the normalised position we last wrote
        Vec2 dragVelocity;
    };
    struct Hit {
        int node = -1;
        Button* button = nullptr;
        ScrollView* scroll = nullptr;
    };

    void layout(int w, int h);
    void layoutTree(SceneObject& o, int parent, const UiRect& parentLocal, float kx, float ky, float tx, float ty,
                    float canvasScale, float alpha, int clip, bool rtl, char32_t digitZero);
    int nodeOf(const SceneObject* o) const;
    Hit hitTest(Vec2 p) const;
    // Whether node i is drawn where a tap on its centre reaches it (nothing later drawn over it
    // but its own children). Clipping is not looked at: a scrolled-away item is not covered.
    bool uncovered(int i) const;
    bool handlePointer(Input& in);  // true when a button was clicked
    bool handleKeys(Input& in);
    // A control keys can reach: shown, interactable, not under a dialog drawn above it.
    bool selectable(int i) const;
    // Keeps the selection on a control keys can reach: when its screen or dialog went, the new
    // top one's first focus takes it, so the first Return already presses something.
    void keepSelection();
    void updateScrollViews(float dt);
    // Moves a scroll view's content by `pixels`, kept within its ends (wheel, keys).
    void scrollBy(ScrollView& v, Vec2 pixels);
    // Scrolls the view that holds node i so that the node is inside the viewport.
    void scrollIntoView(int i);
    ScrollState& scrollState(ScrollView& v);
    // Content and viewport of a scroll view in the viewport's units; false when it cannot scroll.
    // `unitPx`: pixels per unit of that space, negative in x where the content is mirrored: there
    // the space is reflected, so that its start (where the content rests) is the reading start.
    bool scrollGeometry(ScrollView& v, UiRect& content, UiRect& viewport, int& contentNode, Vec2& unitPx) const;
    void draw(int w, int h);
    void drawNode(const Node& n);
    // The label's text rendered to fit a box of boxW x boxH raster pixels; `fits` says whether it did.
    BitmapPtr fitText(const Label& l, const std::string& shown, TextStyle& st, float boxW, float boxH, bool& fits);
    static std::string shown(const Label& l, char32_t digitZero);
    BitmapPtr sprite(const std::string& path);
    BitmapPtr videoFrame(const std::string& folder, int index, int& count);

    Engine& engine_;
    Input* input_;
    std::unique_ptr<TextRenderer> text_;
    UiAnimationLibrary animations_;
    std::vector<Node> nodes_;
    std::vector<UiRect> clips_;
    UiDrawList list_;
    std::vector<ScrollState> scrolls_;
    std::vector<const SceneObject*> overflowing_;
    std::vector<DrawnText> drawnTexts_;

    Ref<Button> pressed_;
    Ref<ScrollView> pressScroll_;
    Vec2 pressPos_, lastDragPos_;
    bool dragging_ = false;
    bool pointerOverUi_ = false;
    bool keysInUse_ = false;  // the focus ring shows once keys or a pad move or press, until a pointer press
    float lastVertical_ = 0, lastHorizontal_ = 0;

    std::map<std::string, BitmapPtr> sprites_;  // null: failed once, not retried
    struct Frames {
        std::vector<std::filesystem::path> files;
        std::map<int, BitmapPtr> loaded;
    };
    std::map<std::string, Frames> videos_;
};

}  // namespace zantiro
