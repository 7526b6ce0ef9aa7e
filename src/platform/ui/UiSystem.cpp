/*
 * Lays out, drives and draws the interface trees. Layout flattens the active objects into nodes_,
 * parents before children, with scroll view rectangles in clips_, and the other methods work on
 * those tables by index. Polling lays out, handles the pointer, keeps a selection, handles keys
 * and then moves the scroll views; drawing lays out again and turns the nodes into quads. A later
 * node is drawn on top, so hit tests walk the table backwards. Indices and node references hold
 * only until the next layout, which is why a click or a scroll step is followed by a new one.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Services.h"
#include "platform/input/Input.h"
#include "platform/render/PngIo.h"
#include "platform/render/Renderer.h"
#include "platform/render/text/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/KeyArea.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selection.h"
#include "platform/ui/ShapeSprites.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/VideoPlayer.h"

namespace zantiro {

namespace {

// The interface components of one object (the first of each kind, as GetComponent finds it),
// found in one pass. Layout runs every frame over every interface element and every object of
// the 3-D world above the canvases; a GetComponent (a dynamic_cast per component) per kind there
// was most of a frame's logic time. A component's kinds follow from its dynamic type, so each
// type is cast once and remembered.
struct Parts {
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    UIAnimator* animator = nullptr;
    Panel* panel = nullptr;
    Image* image = nullptr;
    Label* label = nullptr;
    Button* button = nullptr;
    ScrollView* scroll = nullptr;
    VideoPlayer* video = nullptr;
    GridLayout* grid = nullptr;

    // Tests presence, not the enabled flag, so an object with a disabled panel still counts as an
    // element. A canvas, an animator or a grid alone does not make one.
    bool element() const { return panel || image || label || button || scroll || rect || video; }
};

// One bit per pointer in Parts. A new kind needs a bit here, a cast in partBits, a slot in Parts
// and a take call in partsOf.
enum PartBit : unsigned {
    kCanvas = 1u << 0,
    kRect = 1u << 1,
    kAnimator = 1u << 2,
    kPanel = 1u << 3,
    kImage = 1u << 4,
    kLabel = 1u << 5,
    kButton = 1u << 6,
    kScroll = 1u << 7,
    kVideo = 1u << 8,
    kGrid = 1u << 9,
};

// Returns the PartBit mask of a component's dynamic type. A mask of 0 is remembered as well, so a
// component that is no interface part costs one lookup after its first visit.
unsigned partBits(Component& c) {
    // Interface work happens on the main thread only.
    // Keyed by the type's identity, not its name: hashing the name was itself a hot spot.
    static std::unordered_map<const std::type_info*, unsigned> known;
    const std::type_info* type = &typeid(c);
    if (auto it = known.find(type); it != known.end()) return it->second;
    // dynamic_cast also accepts derived classes, so a subclass of Panel gets kPanel, and one type
    // may carry several bits.
    unsigned bits = (dynamic_cast<Canvas*>(&c) ? kCanvas : 0u) | (dynamic_cast<RectTransform*>(&c) ? kRect : 0u) |
                    (dynamic_cast<UIAnimator*>(&c) ? kAnimator : 0u) | (dynamic_cast<Panel*>(&c) ? kPanel : 0u) |
                    (dynamic_cast<Image*>(&c) ? kImage : 0u) | (dynamic_cast<Label*>(&c) ? kLabel : 0u) |
                    (dynamic_cast<Button*>(&c) ? kButton : 0u) | (dynamic_cast<ScrollView*>(&c) ? kScroll : 0u) |
                    (dynamic_cast<VideoPlayer*>(&c) ? kVideo : 0u) | (dynamic_cast<GridLayout*>(&c) ? kGrid : 0u);
    known.emplace(type, bits);
    return bits;
}

Parts partsOf(const SceneObject& o) {
    Parts p;
    for (const auto& ptr : o.components()) {
        Component& c = *ptr;
        const unsigned bits = partBits(c);
        if (!bits) continue;
        // Fills a slot whose type is deduced from the pointer passed in. The cast runs only for a
        // set bit and an empty slot, so the first component of a kind wins even when it is
        // disabled and a later one is enabled.
        auto take = [&](auto*& slot, unsigned bit) {
            using T = std::remove_reference_t<decltype(*slot)>;
            if ((bits & bit) && !slot) slot = dynamic_cast<T*>(&c);
        };
        take(p.canvas, kCanvas);
        take(p.rect, kRect);
        take(p.animator, kAnimator);
        take(p.panel, kPanel);
        take(p.image, kImage);
        take(p.label, kLabel);
        take(p.button, kButton);
        take(p.scroll, kScroll);
        take(p.video, kVideo);
        take(p.grid, kGrid);
    }
    return p;
}

// Treats a missing component and a disabled one alike, so callers can pass an optional part
// straight in.
bool on(const Component* c) { return c && c->enabled(); }

// Alpha is multiplied too: a disabled button's default colour, with alpha 0.5, draws an opaque
// panel at half strength.
Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// How far a drag past the end moves the content: less the further it already is.
float rubber(float overStretch, float viewSize) {
    // Without a size there is nothing to measure the stretch against, and the division below would
    // be by zero.
    if (viewSize <= 0) return 0;
    // In a view of 400 units, 100 past the end becomes about 48 and 400 past becomes about 142.
    // The result approaches viewSize without reaching it and keeps the sign of the stretch.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring from current towards target. The velocity is read and
// written back, so the caller has to keep it between frames, one per axis. The factor e
// approximates exp(-omega * dt), which keeps a long frame from blowing the motion up.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // A smoothing time of 0 (a view with elasticity 0) would divide by zero in the next line.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime, x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has reached or passed the target: from 10 towards 0 an out of -1 snaps to
    // 0, an out of 4 stays. Clearing the velocity keeps the spring from swinging back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

// A null input is allowed: pollInput then takes the engine's input service. Without text, or
// without fonts, text_ stays null and drawNode skips labels, while layout and input work as usual.
UiSystem::UiSystem(Engine& engine, Input* input, bool withText) : engine_(engine), input_(input) {
    if (withText) {
        text_ = std::make_unique<TextRenderer>();
        if (!text_->available()) {
            Log::warning("no interface fonts found: labels are not drawn");
            text_.reset();
        }
    }
    // The file is optional. Its clips go on top of the library's built-in ones, and a parse or
    // format error is logged instead of stopping the interface from starting.
    std::filesystem::path clips = engine.assetDir() / "ui" / "animations.json";
    if (std::filesystem::exists(clips)) {
        try {
            animations_.loadJson(nlohmann::json::parse(std::ifstream(clips)));
        } catch (const std::exception& e) {
            Log::error(clips.string() + ": " + e.what());
        }
    }
}

UiSystem::~UiSystem() = default;

// ---------------------------------------------------------------- layout

void UiSystem::layout(int w, int h) {
    // Both tables are rebuilt from nothing, so any node or clip index taken earlier is stale from
    // here on.
    nodes_.clear();
    clips_.clear();
    // A tree to lay out, with the canvas settings it needs already read out. An element tree
    // without a Canvas fills in the defaults, so the loop below handles both alike.
    struct Root {
        SceneObject* obj;
        int order;
        float scale;
        bool rtl;
        char32_t digitZero;
    };
    std::vector<Root> roots;
    // Canvases at the top or below objects that are no interface themselves.
    std::vector<SceneObject*> stack;
    for (SceneObject* o : engine_.rootObjects()) stack.push_back(o);
    // The stack pops from its end, so the roots are reversed here and children are pushed last to
    // first. Trees are thus found in scene order, which decides the drawing order among equal
    // sortingOrder values.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Nothing is pushed for such an object, so its whole subtree drops out.
        if (!o->activeInHierarchy() || o->removed) continue;
        const Parts parts = partsOf(*o);
        Canvas* c = parts.canvas;
        // The search stops at an enabled canvas, so a canvas nested inside it is laid out as a
        // plain element and its own settings are not read. A disabled canvas matches none of the
        // three branches, which hides everything under it.
        if (on(c)) {
            roots.push_back({o, c->sortingOrder, c->scaleFactor(w, h), c->rightToLeft, c->digitZero});
        } else if (!c && !o->transform().parent() && parts.element()) {
            // These literals repeat the defaults in Canvas.h and have to change together with
            // them.
            roots.push_back({o, 0, Canvas::scaleFor({1280, 720}, 0.5f, w, h), false, 0});
        } else if (!c) {
            // Other objects are only passed through in search of canvases. An element below a
            // plain parent gets no default canvas, as only a parentless one does.
            auto& ch = o->transform().children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    // Stable, so canvases with the same order keep the order in which they were found. Later trees
    // are drawn above earlier ones and are hit first.
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
    for (const Root& r : roots) {
        // The screen in canvas units: 1920 x 1080 pixels at a scale of 1.5 gives 1280 x 720.
        UiRect units{0, 0, w / r.scale, h / r.scale};
        // The canvas itself always covers the screen.
        layoutTree(*r.obj, -1, units, r.scale, r.scale, 0, 0, r.scale, 1, -1, r.rtl, r.digitZero);
    }
}

// Adds a node for this object and then its children, depth first. A point u in the parent's units
// lies at pixel u * k + t on each axis. The parent index is -1 only for a root; alpha, clip,
// direction and digit zero are what the ancestors pass down.
void UiSystem::layoutTree(SceneObject& o, int parent, const UiRect& parentLocal, float kx, float ky, float tx,
                          float ty, float canvasScale, float alpha, int clip, bool rtl, char32_t digitZero) {
    if (!o.activeInHierarchy() || o.removed) return;
    Node n;
    n.obj = &o;
    n.parent = parent;
    const Parts parts = partsOf(o);
    // A root drops its own RectTransform and takes the full rectangle it is given.
    RectTransform* rt = parent >= 0 ? parts.rect : nullptr;
    // keepDirection is read on a root too. The result is handed to the children, so once direction
    // is kept, nothing further down can turn mirroring on again; the digit zero behaves the same
    // way.
    n.rtl = rtl && !(parts.rect && parts.rect->keepDirection);
    n.mirrored = rt && n.rtl;
    n.digitZero = parts.rect && parts.rect->keepDirection ? 0 : digitZero;
    // Mirrored: the same placement reflected across the parent's middle.
    auto place = [&] {
        UiRect r = rt->place(parentLocal);
        if (n.mirrored) {
            // In a parent from 0 to 1280 an element at 20..120 lands at 1160..1260. The edges swap
            // roles so that x0 stays the smaller one.
            const float sum = parentLocal.x0 + parentLocal.x1;
            r = {sum - r.x1, r.y0, sum - r.x0, r.y1};
        }
        return r;
    };
    n.local = rt ? place() : parentLocal;
    // A grid without a RectTransform, or on a root, is left out, since arrange needs a rect to
    // give the height to.
    if (GridLayout* grid = rt ? parts.grid : nullptr; on(grid)) {
        // The cells follow this frame's width, and the grown height counts in this frame's rect.
        grid->arrange(n.local.width(), *rt);
        n.local = place();
    }

    // Animation pose and the object's own scale, around the pivot.
    UiAnimationPose pose;
    if (UIAnimator* a = parts.animator; on(a) && !a->current.empty()) {
        // Play leaves the start at -1, and the first layout after it stamps the time, so the clip
        // begins at 0 on the frame that first lays the element out.
        if (a->startTime < 0) a->startTime = engine_.unscaledTime();
        pose = animations_.pose(a->current, engine_.unscaledTime() - a->startTime);
    }
    // Shifted before the pivot is worked out, so scaling happens around the moved pivot. The
    // children follow because they are placed inside this local rect.
    n.local.y0 += pose.offsetY;
    n.local.y1 += pose.offsetY;
    Vec3 ls = o.transform().localScale();
    float sx = ls.x * pose.scale, sy = ls.y * pose.scale;
    Vec2 pv = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    // The pivot is reflected with the rectangle: a pivot on the left edge (0) becomes one on the
    // right edge (1).
    if (n.mirrored) pv.x = 1 - pv.x;
    float px = n.local.x0 + n.local.width() * pv.x, py = n.local.y0 + n.local.height() * pv.y;
    // Compose the parent's mapping with scaling about the pivot.
    float ntx = (px - px * sx) * kx + tx, nty = (py - py * sy) * ky + ty;
    n.kx = kx * sx;
    n.ky = ky * sy;
    // The pivot keeps its pixel whatever the scale. With kx 1.5, tx 0, a pivot at 100 and a scale
    // of 2, ntx is (100 - 200) * 1.5 = -150 and n.kx is 3, so 100 maps to 150, the same as without
    // the scale.
    n.rect = {n.local.x0 * n.kx + ntx, n.local.y0 * n.ky + nty, n.local.x1 * n.kx + ntx, n.local.y1 * n.ky + nty};
    n.canvasScale = canvasScale;
    // Only an alpha track fades the subtree. A panel's or image's own colour alpha is applied in
    // drawNode and leaves the children alone.
    n.alpha = alpha * (pose.hasAlpha ? pose.alpha : 1);
    n.childAlpha = n.alpha;
    n.clip = clip;

    Panel* panel = parts.panel;
    Image* image = parts.image;
    // Decides what stops a tap. Labels are missing, so a tap on text reaches what lies behind it.
    // A button counts even when it is not interactable, and so still shields what is below.
    n.target = on(parts.button) || (on(panel) && panel->color.a > 0 && panel->raycastTarget) || (on(image) && image->color.a > 0) ||
               on(parts.video);
    int self = static_cast<int>(nodes_.size());
    nodes_.push_back(n);

    // The scroll view itself keeps the outer clip; only what is inside it is cut to its rectangle.
    int childClip = clip;
    if (on(parts.scroll)) {
        UiRect c = n.rect;
        // A clip already contains the ones around it, so a node in nested scroll views needs a
        // single index.
        if (clip >= 0) c = c.intersect(clips_[static_cast<size_t>(clip)]);
        clips_.push_back(c);
        childClip = static_cast<int>(clips_.size() - 1);
    }
    // Children map through the same function, with the unscaled local rect as their parent.
    const Node& me = nodes_[static_cast<size_t>(self)];
    // Copied out before the recursion: children append to nodes_, which may move its storage and
    // leave the reference me dangling.
    UiRect childParent = me.local;
    float ckx = me.kx, cky = me.ky, ctx = ntx, cty = nty;
    float ca = me.childAlpha;
    const bool childRtl = me.rtl;
    const char32_t childZero = me.digitZero;
    for (Transform* ch : o.transform().children())
        layoutTree(ch->gameObject(), self, childParent, ckx, cky, ctx, cty, canvasScale, ca, childClip, childRtl,
                   childZero);
}

// A linear search by pointer. It gives -1 for an object the last layout left out, such as an
// inactive one.
int UiSystem::nodeOf(const SceneObject* o) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].obj == o) return static_cast<int>(i);
    return -1;
}

// The rectangle is in pixels, as of the last layout; an object that was not laid out gives a
// default UiRect.
UiRect UiSystem::screenRect(const SceneObject& obj) const {
    int i = nodeOf(&obj);
    return i < 0 ? UiRect{} : nodes_[static_cast<size_t>(i)].rect;
}

// ---------------------------------------------------------------- input

UiSystem::Hit UiSystem::hitTest(Vec2 p) const {
    Hit hit;
    // From the end, because the last node is drawn on top. The first match is thus what the player
    // sees at that point.
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (!n.target || !n.rect.contains(p)) continue;
        // An item scrolled out of its list still has a rectangle, but must not take taps outside
        // the list.
        if (n.clip >= 0 && !clips_[static_cast<size_t>(n.clip)].contains(p)) continue;
        hit.node = i;
        break;
    }
    // The click goes to the nearest button at or above the element hit; a drag to the nearest
    // scroll view.
    for (int i = hit.node; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
        SceneObject* o = nodes_[static_cast<size_t>(i)].obj;
        // Only the first enabled button on the way up is taken, interactable or not, so a tap on a
        // greyed-out button does not fall through to a button around it.
        if (!hit.button)
            if (Button* b = o->GetComponent<Button>(); on(b)) hit.button = b;
        if (!hit.scroll)
            if (ScrollView* s = o->GetComponent<ScrollView>(); on(s)) hit.scroll = s;
    }
    return hit;
}

// Whether the topmost target at the node's centre is the node itself or something inside it.
// Keyboard selection relies on this to stay out of what a dialog covers.
bool UiSystem::uncovered(int i) const {
    const Node& n = nodes_[static_cast<size_t>(i)];
    Vec2 c{(n.rect.x0 + n.rect.x1) / 2, (n.rect.y0 + n.rect.y1) / 2};
    // A list item scrolled out of sight counts where its list shows: under a dialog above the
    // list it is covered too.
    UiRect within{0, 0, static_cast<float>(engine_.screenWidth), static_cast<float>(engine_.screenHeight)};
    if (n.clip >= 0) {
        const UiRect& cl = clips_[static_cast<size_t>(n.clip)];
        within = {std::max(within.x0, cl.x0), std::max(within.y0, cl.y0), std::min(within.x1, cl.x1),
                  std::min(within.y1, cl.y1)};
    }
    // The test point is moved into the visible part: with a list showing 100..500, an item centred
    // at 50 is tested at 100 and one at 700 is tested at 499. If the list has no part on the
    // screen, the centre is used as it is.
    if (within.x0 < within.x1 && within.y0 < within.y1)
        c = {clampf(c.x, within.x0, within.x1 - 1), clampf(c.y, within.y0, within.y1 - 1)};
    // Nodes before i are drawn beneath it and cannot cover it, so the walk ends there.
    for (int j = static_cast<int>(nodes_.size()) - 1; j > i; --j) {
        const Node& m = nodes_[static_cast<size_t>(j)];
        if (!m.target || !m.rect.contains(c)) continue;
        if (m.clip >= 0 && !clips_[static_cast<size_t>(m.clip)].contains(c)) continue;
        for (int k = j; k >= 0; k = nodes_[static_cast<size_t>(k)].parent)
            if (k == i) return true;  // one of its own children
        // The first target met from the top decides; whatever lies between it and the node makes
        // no difference.
        return false;
    }
    return true;
}

void UiSystem::relayout() { layout(engine_.screenWidth, engine_.screenHeight); }

std::string UiSystem::pathOf(const SceneObject& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// Gives the texts as code wrote them, without the case and digit changes that shownText applies.
// An object outside the last layout gives an empty list.
std::vector<std::string> UiSystem::visibleTexts(const SceneObject& o) const {
    std::vector<std::string> out;
    const int first = nodeOf(&o);
    if (first < 0) return out;
    // Depth first: its subtree is the run of nodes after it whose parent chain reaches it.
    for (size_t i = static_cast<size_t>(first); i < nodes_.size(); ++i) {
        bool inside = false;
        for (int k = static_cast<int>(i); k >= 0; k = nodes_[static_cast<size_t>(k)].parent)
            if (k == first) {
                inside = true;
                break;
            }
        // A subtree is one unbroken run of nodes, so the first node outside it ends the search.
        if (!inside) break;
        const Node& n = nodes_[i];
        const Label* l = n.obj->GetComponent<Label>();
        if (on(l) && !l->text.empty() && l->color.a * n.alpha > 0) out.push_back(l->text);
    }
    return out;
}

// Lists the buttons that a tap at their own centre would press now. Buttons that are disabled,
// faded out, off screen at the centre or covered there are left out.
std::vector<UiSystem::Control> UiSystem::controls() const {
    std::vector<Control> out;
    const UiRect screen{0, 0, static_cast<float>(engine_.screenWidth), static_cast<float>(engine_.screenHeight)};
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        Button* b = n.obj->GetComponent<Button>();
        if (!on(b) || !b->interactable || n.alpha <= 0) continue;
        const Vec2 c{(n.rect.x0 + n.rect.x1) / 2, (n.rect.y0 + n.rect.y1) / 2};
        if (!screen.contains(c)) continue;
        // The tap goes where the pointer handling sends it: this very button.
        if (hitTest(c).button != b) continue;
        Control ctl;
        ctl.object = Ref<SceneObject>(n.obj);
        ctl.path = pathOf(*n.obj);
        ctl.texts = visibleTexts(*n.obj);
        // Joined with spaces: the texts "Play" and "Level 3" become "Play Level 3".
        for (const std::string& t : ctl.texts) ctl.label += (ctl.label.empty() ? "" : " ") + t;
        ctl.centre = c;
        out.push_back(std::move(ctl));
    }
    return out;
}

// The element and the button can differ: a tap on an icon inside a button reports the icon's
// object as the element and the button's object as the button. The button may be one that ignores
// clicks.
UiSystem::Landing UiSystem::landingAt(Vec2 p) const {
    Hit h = hitTest(p);
    Landing l;
    if (h.node >= 0) l.element = nodes_[static_cast<size_t>(h.node)].obj;
    if (h.button) l.button = &h.button->gameObject();
    return l;
}

// One frame of interaction, in a fixed order. Layout comes first so the pointer is tested against
// current rectangles, and the selection is settled before the keys that act on it are read.
void UiSystem::pollInput() {
    const int w = engine_.screenWidth, h = engine_.screenHeight;
    layout(w, h);
    Input* in = input_ ? input_ : engine_.services().input;
    // A click handler may change or remove any element: lay out afresh after one.
    if (in) {
        if (handlePointer(*in)) layout(w, h);
        keepSelection();
        if (handleKeys(*in)) layout(w, h);
    }
    // Runs without any input as well, so gliding, spring-back and positions requested by code
    // still take effect.
    updateScrollViews(engine_.unscaledDeltaTime());
}

// Returns true only when a click was delivered, which tells the caller to lay out again. The press
// records a button and a scroll view, movement may turn it into a drag, and the release clicks or
// lets the list glide.
bool UiSystem::handlePointer(Input& in) {
    Vec2 p = in.mousePosition();
    Hit hit = hitTest(p);
    pointerOverUi_ = hit.node >= 0;
    if (const float notches = in.mouseWheel(); notches != 0 && hit.scroll && !dragging_) {
        // Wheel towards the player shows what lies further down (or right).
        const Node& n = nodes_[static_cast<size_t>(nodeOf(&hit.scroll->gameObject()))];
        // The step is given in canvas units, so a notch covers the same share of the interface at
        // any resolution.
        const float px = wheelStep * n.canvasScale * notches;
        hit.scroll->StopMovement();
        // A horizontal list read right to left shows more as its content moves right.
        const int content = hit.scroll->content ? nodeOf(hit.scroll->content.get()) : -1;
        const float along = content >= 0 && nodes_[static_cast<size_t>(content)].mirrored ? -px : px;
        // The wheel moves a list sideways only if it cannot scroll vertically; a view that does
        // both goes up and down.
        scrollBy(*hit.scroll, {hit.scroll->horizontal && !hit.scroll->vertical ? along : 0,
                               hit.scroll->vertical ? -px : 0});
    }
    if (in.GetMouseButtonDown(0)) {
        keysInUse_ = false;
        // A button that is not interactable at the press is not remembered, so becoming
        // interactable before the release does not give it a click.
        pressed_ = hit.button && hit.button->interactable ? Ref<Button>(hit.button) : Ref<Button>();
        pressScroll_ = hit.scroll ? Ref<ScrollView>(hit.scroll) : Ref<ScrollView>();
        pressPos_ = lastDragPos_ = p;
        dragging_ = false;
        if (ScrollView* s = pressScroll_.get()) {
            // Pressing on a gliding list stops it, and clearing the drag velocity keeps an earlier
            // fling out of this one.
            s->StopMovement();
            scrollState(*s).dragVelocity = {};
        }
    }
    if (in.GetMouseButton(0)) {
        ScrollView* s = pressScroll_.get();
        if (s && !dragging_ && (p - pressPos_).length() > dragThreshold) {
            dragging_ = true;
            pressed_.reset();  // a drag is not a click
            // The first step is counted from the press point: pressed at 100 and recognised as a
            // drag at 112, the content moves 12 pixels and stays under the finger.
            lastDragPos_ = pressPos_;
        }
        if (s && dragging_) {
            UiRect content, view;
            int cn;
            Vec2 unitPx;
            Vec2 d = p - lastDragPos_;
            lastDragPos_ = p;
            if (scrollGeometry(*s, content, view, cn, unitPx)) {
                auto* rt = nodes_[static_cast<size_t>(cn)].obj->GetComponent<RectTransform>();
                // Pixels to content units. On an axis the view does not scroll the step is 0; in a
                // mirrored list unitPx.x is negative, which turns the step round.
                float dx = s->horizontal ? d.x / unitPx.x : 0, dy = s->vertical ? d.y / unitPx.y : 0;
                if (s->movementType == MovementType::Elastic) {
                    // Past an end the content follows the finger less and less.
                    auto over = [](float lo, float hi, float vlo, float vhi, bool startHigh) {
                        if (hi - lo <= vhi - vlo) return startHigh ? hi - vhi : lo - vlo;
                        if (lo > vlo) return lo - vlo;
                        if (hi < vhi) return hi - vhi;
                        return 0.0f;
                    };
                    // The overshoot is measured as if this step had already been made, so it can
                    // be trimmed before the content moves.
                    float ox = over(content.x0 + dx, content.x1 + dx, view.x0, view.x1, false);
                    float oy = over(content.y0 + dy, content.y1 + dy, view.y0, view.y1, true);
                    // Replaces the plain overshoot by the damped one: from the end of a 400 unit
                    // view, a step to 100 past is cut by about 52 and leaves the content about 48
                    // past.
                    if (ox != 0 && s->horizontal) dx += rubber(ox, view.width()) - ox;
                    if (oy != 0 && s->vertical) dy += rubber(oy, view.height()) - oy;
                }
                rt->anchoredPosition = rt->anchoredPosition + Vec2{dx, dy};
                float dt = engine_.unscaledDeltaTime();
                if (dt > 0) {
                    Vec2 v{dx / dt, dy / dt};
                    ScrollState& st = scrollState(*s);
                    // Half old, half new: a steady 800 units per second gives 400, 600, then 700.
                    // A single jerky frame before the release therefore counts only in part.
                    st.dragVelocity = st.dragVelocity * 0.5f + v * 0.5f;  // smoothed over frames
                }
            }
        }
        // Sliding off the button lifts its pressed look and sliding back restores it, just as the
        // release will or will not click.
        if (Button* b = pressed_.get()) b->pressed = hit.button == b;
    }
    if (in.GetMouseButtonUp(0)) {
        Button* b = pressed_.get();
        ScrollView* s = pressScroll_.get();
        // Only a real drag hands its speed on. updateScrollViews then slows it down frame by
        // frame.
        if (s && dragging_ && s->inertia) s->velocity = scrollState(*s).dragVelocity;
        if (b) b->pressed = false;
        pressed_.reset();
        pressScroll_.reset();
        bool wasDrag = dragging_;
        dragging_ = false;
        // A click needs press and release on the same button with no drag between. The press state
        // is cleared by now, so the handler starts from a clean state, and the selection is set
        // first so that the handler can change it.
        if (b && !wasDrag && hit.button == b) {
            Selection::SetSelected(&b->gameObject());
            b->Click();
            return true;
        }
    }
    return false;
}

bool UiSystem::selectable(int i) const {
    const Node& n = nodes_[static_cast<size_t>(i)];
    Button* b = n.obj->GetComponent<Button>();
    return on(b) && b->interactable && n.alpha > 0 && uncovered(i);  // not what a panel above hides
}

// Leaves a selection alone while keys can still use it. Otherwise it picks a new one, for example
// after a screen has closed or a dialog has covered the old button.
void UiSystem::keepSelection() {
    SceneObject* cur = Selection::current();
    const int curNode = cur ? nodeOf(cur) : -1;
    if (curNode >= 0 && selectable(curNode)) return;
    // Where an area takes left and right for the game (a carousel), the focus starts inside it,
    // or nowhere, so those keys reach the game from the start.
    int area = -1;
    for (size_t i = 0; i < nodes_.size() && area < 0; ++i)
        if (KeyArea* a = nodes_[i].obj->GetComponent<KeyArea>(); on(a) && nodes_[i].obj->activeInHierarchy())
            area = static_cast<int>(i);
    auto inArea = [&](int i) {
        for (int k = i; k >= 0; k = nodes_[static_cast<size_t>(k)].parent)
            if (k == area) return true;
        return false;
    };
    int first = -1;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        // With an area present, buttons outside it do not count. If none inside can be selected
        // the selection is cleared, and KeyArea::takesArrows then gives left and right to the
        // game.
        if (!selectable(static_cast<int>(i)) || (area >= 0 && !inArea(static_cast<int>(i)))) continue;
        if (first < 0) first = static_cast<int>(i);
        // The first button marked firstFocus wins at once; until one turns up, the first
        // selectable button in drawing order is kept as the fallback.
        if (nodes_[i].obj->GetComponent<Button>()->firstFocus) {
            first = static_cast<int>(i);
            break;
        }
    }
    if (first < 0) {
        Selection::Clear();
        return;
    }
    Selection::SetSelected(nodes_[static_cast<size_t>(first)].obj);
    scrollIntoView(first);
}

// Returns true after a submit, whose handler may have changed the tree. Moving the selection
// returns false, because scrollBy lays out again itself when it moves a list.
bool UiSystem::handleKeys(Input& in) {
    SceneObject* cur = Selection::current();
    int curNode = cur ? nodeOf(cur) : -1;
    auto selectable = [&](int i) { return this->selectable(i); };
    for (Key k : {Key::Return, Key::Space, Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab})
        keysInUse_ = keysInUse_ || in.GetKeyDown(k);
    // Submit.
    if (curNode >= 0 && (in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space))) {
        // Click checks interactable and active itself, so submitting on a disabled button does
        // nothing.
        if (Button* b = cur->GetComponent<Button>()) b->Click();
        return true;
    }
    Vec2 dir;
    // Up is +1 because y grows upwards in layout space. A key takes precedence over the axes read
    // below.
    if (in.GetKeyDown(Key::Up)) dir = {0, 1};
    else if (in.GetKeyDown(Key::Down)) dir = {0, -1};
    else if (in.GetKeyDown(Key::Left)) dir = {-1, 0};
    else if (in.GetKeyDown(Key::Right)) dir = {1, 0};
    // The axes step once each time they cross half way (a stick held over does not repeat).
    float v = in.GetAxis("Vertical"), hz = in.GetAxis("Horizontal");
    // From 0.3 to 0.6 gives a step, from 0.6 to 0.9 none; the stick has to come back below half
    // way before it counts again.
    if (dir == Vec2{} && std::fabs(v) >= 0.5f && std::fabs(lastVertical_) < 0.5f) dir = {0, v > 0 ? 1.0f : -1.0f};
    if (dir == Vec2{} && std::fabs(hz) >= 0.5f && std::fabs(lastHorizontal_) < 0.5f) dir = {hz > 0 ? 1.0f : -1.0f, 0};
    // Stored before the returns below, so a push that goes to the game is not taken for a new
    // crossing on the next frame.
    lastVertical_ = v;
    lastHorizontal_ = hz;
    if (dir != Vec2{}) keysInUse_ = true;
    bool tab = in.GetKeyDown(Key::Tab);
    if (dir == Vec2{} && !tab) return false;
    // Left and right inside an area that takes them (a carousel) are the game's.
    if (dir.x != 0)
        for (const Node& n : nodes_)
            if (KeyArea* a = n.obj->GetComponent<KeyArea>(); on(a) && KeyArea::takesArrows(*n.obj)) return false;

    int best = -1;
    if (curNode < 0 || !selectable(curNode)) {
        for (size_t i = 0; i < nodes_.size() && best < 0; ++i)
            if (selectable(static_cast<int>(i))) best = static_cast<int>(i);
    } else if (tab) {
        // Goes round the table from the node after the current one. With 5 nodes and node 3
        // current it tries 4, 0, 1, 2 and last 3 itself, so a lone button stays selected.
        for (size_t k = 1; k <= nodes_.size() && best < 0; ++k) {
            int i = static_cast<int>((static_cast<size_t>(curNode) + k) % nodes_.size());
            if (selectable(i)) best = i;
        }
    } else {
        const UiRect& c = nodes_[static_cast<size_t>(curNode)].rect;
        Vec2 from{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
        float bestScore = 1e30f;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (static_cast<int>(i) == curNode || !selectable(static_cast<int>(i))) continue;
            const UiRect& r = nodes_[i].rect;
            Vec2 d = Vec2{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2} - from;
            float along = d.x * dir.x + d.y * dir.y;
            // Buttons level with the current one or behind it are no candidates; more than a pixel
            // of progress in the pressed direction is needed.
            if (along <= 1) continue;
            float across = std::fabs(d.x * dir.y - d.y * dir.x);
            // Distance to the side counts double, which favours the button straight ahead: 100
            // ahead and 0 aside scores 100, while 60 ahead and 30 aside scores 120. The lowest
            // score wins.
            float score = along + 2 * across;
            if (score < bestScore) {
                bestScore = score;
                best = static_cast<int>(i);
            }
        }
    }
    if (best >= 0) {
        Selection::SetSelected(nodes_[static_cast<size_t>(best)].obj);
        scrollIntoView(best);
    }
    return false;
}

// Finds the view's record or adds one, first dropping records whose view is gone. Both steps can
// move the records, so the returned reference should not be kept past the next call.
UiSystem::ScrollState& UiSystem::scrollState(ScrollView& v) {
    std::erase_if(scrolls_, [](const ScrollState& s) { return !s.view; });
    for (ScrollState& s : scrolls_)
        if (s.view.get() == &v) return s;
    // A written position of -1 means none has been published yet, which updateScrollViews checks
    // before comparing against it.
    scrolls_.push_back({Ref<ScrollView>(&v), {-1, -1}, {}});
    return scrolls_.back();
}

// Gives the content and the viewport as rectangles in one space, the units of the content's
// parent, plus pixels per unit. False means the view or its content is not laid out or the content
// has no RectTransform; after true, callers use that RectTransform without a null test.
bool UiSystem::scrollGeometry(ScrollView& v, UiRect& content, UiRect& viewport, int& contentNode, Vec2& unitPx) const {
    SceneObject* c = v.content.get();
    int vn = nodeOf(&v.gameObject());
    contentNode = c ? nodeOf(c) : -1;
    if (vn < 0 || contentNode < 0 || !c->GetComponent<RectTransform>()) return false;
    // Compare in the content's parent space: its local rect against the viewport mapped there.
    const Node& cn = nodes_[static_cast<size_t>(contentNode)];
    const Node& parent = nodes_[static_cast<size_t>(cn.parent >= 0 ? cn.parent : vn)];
    content = cn.local;
    const UiRect& vr = nodes_[static_cast<size_t>(vn)].rect;
    // Pixels back to the parent's local units.
    float kx = parent.kx, ky = parent.ky;
    unitPx = {kx, ky};
    // Recovers the parent's translation from its rect. At 1.5 pixels per unit, with the parent's
    // local 0 at pixel 150, a view edge at pixel 450 becomes (450 - 150) / 1.5 = 200 units.
    float ox = parent.rect.x0 - parent.local.x0 * kx, oy = parent.rect.y0 - parent.local.y0 * ky;
    viewport = {(vr.x0 - ox) / kx, (vr.y0 - oy) / ky, (vr.x1 - ox) / kx, (vr.y1 - oy) / ky};
    if (cn.mirrored) {
        // Reflected, the content's start edge is the low one again and a move of its anchored
        // position moves it the same way as written.
        content = {-content.x1, content.y0, -content.x0, content.y1};
        viewport = {-viewport.x1, viewport.y0, -viewport.x0, viewport.y1};
        // A mirrored element moves left as its anchored x grows, so 30 pixels to the right at
        // scale 1.5 must become -20 units.
        unitPx.x = -unitPx.x;
    }
    return true;
}

// Moves the content by a pixel distance and stops at the ends whatever the view's movementType is.
// The wheel and scrollIntoView use it.
void UiSystem::scrollBy(ScrollView& v, Vec2 pixels) {
    UiRect content, view;
    int cn;
    Vec2 unitPx;
    if (!scrollGeometry(v, content, view, cn, unitPx)) return;
    auto* rt = nodes_[static_cast<size_t>(cn)].obj->GetComponent<RectTransform>();
    // Content in the view's units: its low edge may go from view.lo - (extra length) to view.lo.
    auto clampMove = [](float d, float lo, float hi, float vlo, float vhi) {
        const float extra = (hi - lo) - (vhi - vlo);
        if (extra <= 0) return 0.0f;
        // With a view of 0..400 and content of 0..1000 the extra length is 600, so the low edge
        // may lie in -600..0; a step of -700 is cut to -600.
        const float target = std::clamp(lo + d, vlo - extra, vlo);
        return target - lo;
    };
    float dx = v.horizontal ? clampMove(pixels.x / unitPx.x, content.x0, content.x1, view.x0, view.x1) : 0;
    float dy = v.vertical ? clampMove(pixels.y / unitPx.y, content.y0, content.y1, view.y0, view.y1) : 0;
    rt->anchoredPosition = rt->anchoredPosition + Vec2{dx, dy};
    // Brings the rectangles in line with the move. This rebuilds nodes_, so callers must not use a
    // node reference taken before the call.
    if (dx != 0 || dy != 0) relayout();
}

// Scrolls the nearest enabled scroll view above the node just far enough to show it; scroll views
// further out are not moved. An item larger than the view is lined up at its lower or left edge
// when it sticks out on both sides.
void UiSystem::scrollIntoView(int i) {
    for (int k = nodes_[static_cast<size_t>(i)].parent; k >= 0; k = nodes_[static_cast<size_t>(k)].parent) {
        ScrollView* s = nodes_[static_cast<size_t>(k)].obj->GetComponent<ScrollView>();
        if (!on(s)) continue;
        const UiRect& r = nodes_[static_cast<size_t>(i)].rect;
        const UiRect& v = nodes_[static_cast<size_t>(k)].rect;
        Vec2 d;
        // Content moves the other way to the item: an item below the view needs the content up.
        if (r.y0 < v.y0) d.y = v.y0 - r.y0;
        else if (r.y1 > v.y1) d.y = v.y1 - r.y1;
        if (r.x0 < v.x0) d.x = v.x0 - r.x0;
        else if (r.x1 > v.x1) d.x = v.x1 - r.x1;
        // Otherwise a glide still under way would carry the item out of sight again.
        s->StopMovement();
        scrollBy(*s, d);
        return;
    }
}

// Moves each enabled scroll view by one frame: a position set by code comes first, else
// spring-back or glide, then the hard stop of a clamped view. Finally the resulting position is
// published.
void UiSystem::updateScrollViews(float dt) {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        ScrollView* s = partsOf(*nodes_[i].obj).scroll;
        if (!on(s)) continue;
        UiRect content, view;
        int cn;
        Vec2 unitPx;
        if (!scrollGeometry(*s, content, view, cn, unitPx)) continue;
        s->viewSize = {view.x1 - view.x0, view.y1 - view.y0};
        auto* rt = nodes_[static_cast<size_t>(cn)].obj->GetComponent<RectTransform>();
        ScrollState& st = scrollState(*s);
        // During a drag handlePointer moves the content, so the spring and the glide stay out of
        // it.
        bool beingDragged = dragging_ && pressScroll_.get() == s;

        // The length that can be scrolled; 0 or less means the content fits in the view.
        auto range = [](float lo, float hi, float vlo, float vhi) { return (hi - lo) - (vhi - vlo); };
        float rx = range(content.x0, content.x1, view.x0, view.x1), ry = range(content.y0, content.y1, view.y0, view.y1);
        // Code set a new normalised position: move the content there.
        bool requested = s->positionRequested || (st.written.x >= 0 && !(s->normalizedPosition == st.written));
        s->positionRequested = false;
        if (requested && !beingDragged) {
            // Position 0 puts the content's low edge on the view's, and 1 puts the high edges
            // together, so vertically 0 is the bottom and 1 the top. With 600 to scroll and the
            // view starting at 0, 0.5 puts the low edge at -300.
            Vec2 np{clampf(s->normalizedPosition.x, 0, 1), clampf(s->normalizedPosition.y, 0, 1)};
            if (s->horizontal && rx > 0) rt->anchoredPosition.x += (view.x0 - np.x * rx) - content.x0;
            if (s->vertical && ry > 0) rt->anchoredPosition.y += (view.y0 - np.y * ry) - content.y0;
            s->StopMovement();
            st.written = np;
            s->normalizedPosition = np;
            // The geometry read above dates from before this move, so the rest waits for the next
            // layout. No event is raised here: setNormalizedPosition has raised its own.
            continue;
        }
        // How far the content is past its ends (0 inside).
        // A list shorter than its view rests at its start: the left end, or the top (y grows up).
        auto over = [](float lo, float hi, float vlo, float vhi, bool startHigh) {
            if (hi - lo <= vhi - vlo) return startHigh ? hi - vhi : lo - vlo;
            if (lo > vlo) return lo - vlo;
            if (hi < vhi) return hi - vhi;
            return 0.0f;
        };
        Vec2 offset{s->horizontal ? over(content.x0, content.x1, view.x0, view.x1, false) : 0,
                    s->vertical ? over(content.y0, content.y1, view.y0, view.y1, true) : 0};
        Vec2 move;
        if (!beingDragged && dt > 0) {
            for (int axis = 0; axis < 2; ++axis) {
                float& vel = axis == 0 ? s->velocity.x : s->velocity.y;
                float off = axis == 0 ? offset.x : offset.y;
                float& mv = axis == 0 ? move.x : move.y;
                bool enabled = axis == 0 ? s->horizontal : s->vertical;
                if (!enabled) {
                    vel = 0;
                    continue;
                }
                if (s->movementType == MovementType::Elastic && off != 0) {
                    // The spring works on the overshoot itself, pulling it to 0; if 50 past the
                    // end becomes 40, the move is -10.
                    mv = smoothDamp(off, 0, vel, s->elasticity, dt) - off;
                } else if (s->inertia) {
                    // The rate is what remains after a whole second, so the power makes the glide
                    // independent of the frame rate: 0.135 leaves about 0.967 of the speed after
                    // 1/60 second.
                    vel *= std::pow(s->decelerationRate, dt);
                    // The power alone never reaches 0, so anything under one unit per second
                    // counts as standing still.
                    if (std::fabs(vel) < 1) vel = 0;
                    mv = vel * dt;
                } else {
                    vel = 0;
                }
            }
        }
        if (s->movementType == MovementType::Clamped) {
            // Never past an end, dragged or not.
            float ox = s->horizontal ? over(content.x0 + move.x, content.x1 + move.x, view.x0, view.x1, false) : 0;
            float oy = s->vertical ? over(content.y0 + move.y, content.y1 + move.y, view.y0, view.y1, true) : 0;
            // Takes back exactly the part that would pass the end, and the speed is dropped below
            // so that the content does not keep pushing against it.
            move.x -= ox;
            move.y -= oy;
            if (ox != 0) s->velocity.x = 0;
            if (oy != 0) s->velocity.y = 0;
        }
        rt->anchoredPosition = rt->anchoredPosition + move;
        // The copy follows the move so that the position below matches where the content is now,
        // without another layout.
        content.x0 += move.x;
        content.x1 += move.x;
        content.y0 += move.y;
        content.y1 += move.y;
        // Elastic content can give values outside 0..1: 30 past the start with 600 to scroll gives
        // -0.05. An axis with nothing to scroll reports 0.
        Vec2 np{rx > 0 ? (view.x0 - content.x0) / rx : 0, ry > 0 ? (view.y0 - content.y0) / ry : 0};
        // Recorded before the event goes out, so a position that a handler sets differs from it
        // and is carried out at the next update.
        st.written = np;
        if (!(np == s->normalizedPosition)) {
            s->normalizedPosition = np;
            s->onValueChanged(np);
        }
    }
}

// ---------------------------------------------------------------- drawing

BitmapPtr UiSystem::sprite(const std::string& path) {
    // Failed loads are stored as null too, so a missing sprite is looked for and reported once.
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    if (path.rfind("shape:", 0) == 0) {
        // The prefix is 6 characters long: "shape:star" asks for "star", at the default bitmap
        // size.
        BitmapPtr b = shapes::make(path.substr(6));
        if (!b) Log::warning("interface sprite: no built-in shape '" + path + "'");
        sprites_[path] = b;
        return b;
    }
    std::string error;
    std::shared_ptr<Bitmap> b = PngIo::load(engine_.assetDir() / "ui" / path, &error);
    if (!b) Log::warning("interface sprite: " + error);
    sprites_[path] = b;
    return b;
}

// Returns one frame of a folder of PNG files and sets count to their number. The folder is listed
// once; pictures are loaded when first shown and then kept. An empty or unreadable folder gives
// null and a count of 0.
BitmapPtr UiSystem::videoFrame(const std::string& folder, int index, int& count) {
    auto it = videos_.find(folder);
    if (it == videos_.end()) {
        Frames f;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(engine_.assetDir() / folder, ec))
            if (e.path().extension() == ".png") f.files.push_back(e.path());
        // A directory is listed in no particular order, so the names decide the sequence. They
        // compare as text: "10.png" comes before "2.png" unless the numbers are padded.
        std::sort(f.files.begin(), f.files.end());
        if (f.files.empty()) Log::warning("video frames: no PNG files in " + (engine_.assetDir() / folder).string());
        it = videos_.emplace(folder, std::move(f)).first;
    }
    Frames& f = it->second;
    count = static_cast<int>(f.files.size());
    if (count == 0) return nullptr;
    index = std::clamp(index, 0, count - 1);
    auto& slot = f.loaded[index];
    if (!slot) slot = PngIo::load(f.files[static_cast<size_t>(index)]);
    return slot;
}

// Adds the quads of one object from back to front: halo, panel, image, video frame, label. Its
// children are later nodes and so come on top.
void UiSystem::drawNode(const Node& n) {
    SceneObject& o = *n.obj;
    Button* button = o.GetComponent<Button>();
    Color buttonTint = Color::white();
    if (on(button)) {
        buttonTint = button->interactable ? button->normalColor : button->disabledColor;
        // Darkens the colour to 78 percent while held and leaves alpha as it is.
        if (button->pressed && button->interactable) buttonTint = tint(buttonTint, {0.78f, 0.78f, 0.78f, 1});
        if (Selection::current() == &o && keysInUse_) {
            // The keyboard/gamepad selection: a soft halo around the control, drawn with it (so
            // a dialog's dimming above covers it like the control).
            UiQuad halo;
            float g = 5 * n.canvasScale;
            halo.rect = {n.rect.x0 - g, n.rect.y0 - g, n.rect.x1 + g, n.rect.y1 + g};
            halo.color = {1, 1, 1, 0.55f * n.alpha};
            float radius = 0;
            if (Panel* p = o.GetComponent<Panel>()) radius = p->cornerRadius;
            if (Image* im = o.GetComponent<Image>()) radius = std::max(radius, im->cornerRadius);
            // Widening the radius by the halo's margin keeps its corners concentric with the
            // control's.
            halo.cornerRadius = radius * n.canvasScale + g;
            halo.clip = n.clip;
            list_.quads.push_back(halo);
        }
    }
    UIAnimator* anim = o.GetComponent<UIAnimator>();
    bool animAlpha = on(anim) && !anim->current.empty() && animations_.find(anim->current) &&
                     !animations_.find(anim->current)->alpha.empty();
    // With an alpha track the element's resting alpha is its own, or 1 while that is 0.
    auto graphicAlpha = [&](float own) { return animAlpha ? (own > 0 ? own : 1.0f) * n.alpha : own * n.alpha; };

    if (Panel* p = o.GetComponent<Panel>(); on(p) && p->color.a > 0) {
        UiQuad q;
        q.rect = n.rect;
        Color c = tint(p->color, buttonTint);
        q.color = {c.r, c.g, c.b, graphicAlpha(c.a)};
        q.cornerRadius = p->cornerRadius * n.canvasScale;
        q.clip = n.clip;
        list_.quads.push_back(q);
    }
    if (Image* im = o.GetComponent<Image>(); on(im) && im->color.a > 0) {
        BitmapPtr bmp = im->sprite.empty() ? nullptr : sprite(im->sprite);
        UiQuad q;
        q.rect = n.rect;
        Color c = tint(im->color, buttonTint);
        q.color = {c.r, c.g, c.b, graphicAlpha(c.a)};
        q.image = bmp;
        q.cornerRadius = im->cornerRadius * n.canvasScale;
        q.ringWidth = im->ringWidth * n.canvasScale;
        // A plain cast, so the numbers of FillMethod and UiFill have to agree.
        q.fill = static_cast<UiFill>(im->fillMethod);
        q.fillAmount = clampf(im->fillAmount, 0, 1);
        q.fillClockwise = im->fillClockwise;
        q.fillFromRight = n.rtl;
        q.clip = n.clip;
        // Shrinks the quad to the bitmap's proportions and centres it: a square sprite in a 200 x
        // 100 rect is drawn 100 x 100 with 50 free on either side.
        if (bmp && im->preserveAspect && bmp->height > 0) {
            float want = float(bmp->width) / bmp->height, w = q.rect.width(), h = q.rect.height();
            if (w / h > want) {
                float nw = h * want;
                q.rect.x0 += (w - nw) / 2;
                q.rect.x1 = q.rect.x0 + nw;
            } else {
                float nh = w / want;
                q.rect.y0 += (h - nh) / 2;
                q.rect.y1 = q.rect.y0 + nh;
            }
        }
        // A partial fill rules slicing out, as each of the nine pieces would otherwise be filled
        // by itself.
        if (bmp && im->slice > 0 && q.fill == UiFill::None) {
            // Nine-slice: corners keep their size, edges stretch one way, the middle both.
            float bu = std::min(im->slice / bmp->width, 0.5f), bv = std::min(im->slice / bmp->height, 0.5f);
            // No border takes more than half the rect, so opposite corners meet in a small element
            // instead of overlapping.
            float bx = std::min(im->slice * n.canvasScale, q.rect.width() / 2);
            float by = std::min(im->slice * n.canvasScale, q.rect.height() / 2);
            const float xs[4] = {q.rect.x0, q.rect.x0 + bx, q.rect.x1 - bx, q.rect.x1};
            const float ys[4] = {q.rect.y1, q.rect.y1 - by, q.rect.y0 + by, q.rect.y0};  // top down
            // A border of 16 pixels in a 64 pixel sprite cuts the texture at 0.25 and 0.75.
            const float us[4] = {0, bu, 1 - bu, 1}, vs[4] = {0, bv, 1 - bv, 1};
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col) {
                    UiQuad s = q;
                    // A radius copied from the whole image would round every one of the nine
                    // pieces.
                    s.cornerRadius = 0;
                    s.rect = {xs[col], ys[r + 1], xs[col + 1], ys[r]};
                    s.uv0x = us[col];
                    s.uv1x = us[col + 1];
                    s.uv0y = vs[r];
                    s.uv1y = vs[r + 1];
                    list_.quads.push_back(s);
                }
        } else {
            list_.quads.push_back(q);
        }
    }
    if (VideoPlayer* v = o.GetComponent<VideoPlayer>(); on(v) && !v->frames.empty()) {
        int count = 0;
        // Frame 0 is fetched first because frameIndex needs the count; it is also the picture
        // shown while the video is not playing.
        BitmapPtr probe = videoFrame(v->frames, 0, count);
        if (count > 0) {
            BitmapPtr frame = v->isPlaying() ? videoFrame(v->frames, v->frameIndex(count), count) : probe;
            if (frame) {
                UiQuad q;
                q.rect = n.rect;
                q.color = {1, 1, 1, n.alpha};
                q.image = frame;
                q.clip = n.clip;
                list_.quads.push_back(q);
            }
        }
    }
    if (Label* l = o.GetComponent<Label>(); on(l) && text_ && !l->text.empty()) {
        float a = graphicAlpha(l->color.a);
        if (a > 0) {
            TextStyle st;
            // Rasterised at the canvas scale; animation and object scale stretch the quad.
            st.sizePx = std::max(1, static_cast<int>(std::lround(l->fontSize * n.canvasScale)));
            // Right to left, a label's start is its right edge.
            const TextAlign align = !n.rtl ? l->align
                                    : l->align == TextAlign::Left ? TextAlign::Right
                                    : l->align == TextAlign::Right ? TextAlign::Left
                                                                   : l->align;
            // Another cast by number: TextAlign and TextAlignment must list their values alike.
            st.align = static_cast<TextAlignment>(align);
            st.rtlBase = n.rtl;
            st.bold = l->bold;
            // What animation and object scale add on top of the canvas scale. The box is divided
            // by it before fitting, so a label 300 pixels wide at 1.5 is fitted into 200 and does
            // not change its line breaks while it pops.
            float stretchX = n.kx / n.canvasScale, stretchY = n.ky / n.canvasScale;
            bool fits = true;
            BitmapPtr bmp = fitText(*l, shown(*l, n.digitZero), st, n.rect.width() / stretchX,
                                    n.rect.height() / stretchY, fits);
            if (!fits) overflowing_.push_back(&o);
            if (bmp && !bmp->empty()) {
                float w = bmp->width * stretchX, h = bmp->height * stretchY;
                float x = align == TextAlign::Left ? n.rect.x0
                          : align == TextAlign::Right ? n.rect.x1 - w
                                                         : (n.rect.x0 + n.rect.x1 - w) / 2;
                // Text is centred vertically whatever its alignment; align only acts sideways.
                float y = (n.rect.y0 + n.rect.y1 - h) / 2;
                if (stretchX == 1 && stretchY == 1) {  // whole pixels keep small text crisp
                    x = std::round(x);
                    y = std::round(y);
                }
                UiQuad q;
                q.rect = {x, y, x + w, y + h};
                drawnTexts_.push_back({&o, q.rect});
                q.color = {l->color.r, l->color.g, l->color.b, a};
                q.image = bmp;
                q.clip = n.clip;
                list_.quads.push_back(q);
            }
        }
    }
}

// Applies the label's case, then swaps ASCII digits for those of the script whose zero is given.
// Zero 0 or any ASCII letter in the text leaves the digits alone.
std::string UiSystem::shown(const Label& l, char32_t zero) {
    std::string s = CaseMapping::apply(l.text, l.textCase);
    if (zero == 0 || std::any_of(s.begin(), s.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }))
        return s;
    std::string out;
    for (char c : s) {
        // Works byte by byte on UTF-8: the bytes of multi-byte characters are never in the ASCII
        // digit range, so they are copied through intact.
        if (c < '0' || c > '9') {
            out += c;
            continue;
        }
        const char32_t cp = zero + static_cast<char32_t>(c - '0');  // below U+10000 for every script's digits
        // Encodes the digit as UTF-8, in two bytes below U+0800 and three above. For the zero
        // U+06F0 a 5 becomes U+06F5, bytes DB B5.
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// The text as it is drawn. An object outside the last layout has no canvas to ask, so its digits
// stay as written; without a Label the result is empty.
std::string UiSystem::shownText(const SceneObject& o) const {
    const int i = nodeOf(&o);
    const Label* l = o.GetComponent<Label>();
    if (!l) return "";
    return shown(*l, i < 0 ? 0 : nodes_[static_cast<size_t>(i)].digitZero);
}

// Renders the label at its full size and shrinks it until it fits, down to minFontScale. st comes
// back with the size and wrapping that were used, and fits tells whether the returned bitmap is
// within the box.
BitmapPtr UiSystem::fitText(const Label& l, const std::string& shown, TextStyle& st, float boxW, float boxH,
                            bool& fits) {
    const int pad = 2;  // the bitmap's own padding, both sides
    if (l.wrap) st.wrapWidth = std::max(1, static_cast<int>(boxW));
    BitmapPtr bmp = text_->render(shown, st);
    auto tooBig = [&](const BitmapPtr& b) {
        // Height only counts for wrapped text: a single line that is taller than its box is
        // accepted.
        return b && (b->width > boxW + pad || (st.wrapWidth > 0 && b->height > boxH + pad));
    };
    fits = !tooBig(bmp);
    // No font size could fit a box of less than one pixel, so the search is not started.
    if (fits || boxW < 1 || boxH < 1) return bmp;
    const int floorPx = std::max(1, static_cast<int>(std::lround(st.sizePx * std::clamp(l.minFontScale, 0.0f, 1.0f))));
    // Sizes step down by the overshoot; a handful of tries lands on the largest that fits.
    for (int i = 0; i < 8 && tooBig(bmp) && st.sizePx > floorPx; ++i) {
        // Wrapped text covers an area that grows with the square of the font size, hence the root:
        // 400 x 200 in a 200 x 100 box gives 0.5. A single line scales with its width.
        float ratio = st.wrapWidth > 0 ? std::sqrt((boxW * boxH) / (float(bmp->width) * float(bmp->height)))
                                       : boxW / float(bmp->width);
        int next = static_cast<int>(std::floor(st.sizePx * std::min(ratio, 0.97f)));
        // At least one pixel smaller on each try, so the loop makes progress. Its condition keeps
        // the size above floorPx, so the lower bound cannot exceed the upper one.
        st.sizePx = std::clamp(next, floorPx, st.sizePx - 1);
        bmp = text_->render(shown, st);
    }
    // Still too wide on one line: wrap when the box is tall enough for the lines.
    if (tooBig(bmp) && st.wrapWidth == 0) {
        // Tried on a copy at the size reached by now, and taken only if it fits in both
        // directions; otherwise the overlong single line is kept.
        TextStyle wrapped = st;
        wrapped.wrapWidth = std::max(1, static_cast<int>(boxW));
        BitmapPtr w = text_->render(shown, wrapped);
        if (w && w->width <= boxW + pad && w->height <= boxH + pad) {
            st = wrapped;
            bmp = w;
        }
    }
    fits = !tooBig(bmp);
    return bmp;
}

// Clears what the last drawing left, lays out for the given size and collects the quads. Fonts
// that do not fit and text rectangles are recorded along the way.
void UiSystem::draw(int w, int h) {
    overflowing_.clear();
    drawnTexts_.clear();
    list_.clear();
    layout(w, h);
    // The quads refer to clips by index, so the list needs the table of this very layout.
    list_.clips = clips_;
    for (const Node& n : nodes_) drawNode(n);
}

// Gives the quads without needing a renderer. The list is a member that the next draw overwrites,
// so a caller who wants to keep it must copy it.
const UiDrawList& UiSystem::buildDrawList(int w, int h) {
    draw(w, h);
    return list_;
}

void UiSystem::drawOverlay(Renderer& renderer, int w, int h) {
    draw(w, h);
    renderer.drawUi(list_);
}

}  // namespace zantiro
