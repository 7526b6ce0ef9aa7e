/*
 * Draws a rewarded video as an overlay and moves it along through the base class's hooks:
 * videoStarted builds the object tree, videoTick refreshes the countdown and bar, videoEnded takes
 * it down. The hooks share three Refs, and each one is checked before use, so a tick without an
 * overlay changes nothing. Input goes back the other way through the close button, which calls the
 * base's close().
 */
#include "platform/services/desktop/DesktopAdService.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"

namespace zantiro {

namespace {

// Above every canvas of the game's scenes.
constexpr int kOverlayOrder = 1000;

// Both anchors sit on one point, so `size` is the element's own size and doesn't stretch with the
// parent; `offset` is measured from that point.
RectTransform* place(SceneObject& o, Vec2 anchor, Vec2 size, Vec2 offset = {}) {
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->anchoredPosition = offset;
    return rt;
}

Label* addLabelTo(SceneObject& o, std::string text, float size) {
    auto* l = o.AddComponent<Label>();
    l->setText(std::move(text));
    l->fontSize = size;
    return l;
}

Label* addLabel(Engine& e, SceneObject& parent, const std::string& name, const std::string& text, float size,
                Vec2 anchor, Vec2 box) {
    SceneObject* o = e.CreateObject(name, &parent.transform());
    place(*o, anchor, box);
    return addLabelTo(*o, text, size);
}

}  // namespace

DesktopAdService::DesktopAdService(Engine& engine, Options options, TextSource texts)
    : AdServiceBase(engine, options), texts_(std::move(texts)) {}

DesktopAdService::~DesktopAdService() {
    // Covers a service destroyed in mid-video. The overlay outlives scene loads and its button
    // holds `this`, so it has to be gone before the service is.
    if (SceneObject* o = overlay_.get()) engine_.DestroyImmediate(o);
}

void DesktopAdService::videoStarted(const std::string& /*unitId*/) {
    Engine& e = engine_;
    SceneObject* root = e.CreateObject("AdOverlay");
    // Without this, a scene load during the video would take the overlay away while the base still
    // counts the video as showing.
    root->DontDestroyOnLoad();
    root->AddComponent<Canvas>()->sortingOrder = kOverlayOrder;
    overlay_ = root->ref();

    SceneObject* back = e.CreateObject("Backdrop", &root->transform());
    back->AddComponent<RectTransform>()->fillParent();
    // Opaque: the dialog that asked for the video must not show through its countdown.
    back->AddComponent<Panel>()->color = {0.03f, 0.03f, 0.07f, 1};

    // An empty std::function throws when called, so a service built without a text source shows
    // blank texts instead.
    const Texts texts = texts_ ? texts_() : Texts{};
    addLabel(e, *back, "Title", texts.title, 44, {0.5f, 0.62f}, {900, 80})->bold = true;
    addLabel(e, *back, "Caption", texts.caption, 26, {0.5f, 0.54f}, {900, 50})->color = {0.75f, 0.78f, 0.9f, 1};
    countdown_ = addLabel(e, *back, "Countdown", "", 72, {0.5f, 0.42f}, {300, 100});

    SceneObject* track = e.CreateObject("BarTrack", &back->transform());
    place(*track, {0.5f, 0.3f}, {640, 16});
    auto* trackImg = track->AddComponent<Image>();
    trackImg->color = {1, 1, 1, 0.15f};
    trackImg->cornerRadius = 8;
    SceneObject* barObj = e.CreateObject("Bar", &track->transform());
    barObj->AddComponent<RectTransform>()->fillParent();
    auto* bar = barObj->AddComponent<Image>();
    bar->color = {0.98f, 0.78f, 0.2f, 1};
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    bar->cornerRadius = 8;
    bar_ = bar;

    SceneObject* close = e.CreateObject("Close", &back->transform());
    place(*close, {1, 1}, {72, 72}, {-60, -60});
    auto* closePanel = close->AddComponent<Panel>();
    closePanel->color = {1, 1, 1, 0.18f};
    closePanel->cornerRadius = 36;
    auto* btn = close->AddComponent<Button>();
    // `this->` is needed: the local `close` object hides the member function of that name.
    btn->onClick.subscribe([this] { this->close(); });
    SceneObject* x = e.CreateObject("Text", &close->transform());
    x->AddComponent<RectTransform>()->fillParent();
    // Through a std::string: GCC 12 misreads a short literal assigned here (-Wrestrict).
    auto* xl = addLabelTo(*x, std::string("X"), 36);
    xl->bold = true;
}

void DesktopAdService::videoTick(float secondsLeft, float fractionPlayed) {
    // Rounded up, so a running video never reads 0: 2.1 s left shows 3, 0.2 s shows 1, and 0
    // appears only at the end.
    if (Label* l = countdown_.get()) l->text = std::to_string(static_cast<int>(std::ceil(secondsLeft)));
    if (Image* b = bar_.get()) b->setFill(fractionPlayed);
}

void DesktopAdService::videoEnded() {
    // The Refs are cleared at once, so neither a late tick nor the destructor touches this overlay
    // again.
    if (SceneObject* o = overlay_.get()) engine_.Destroy(o);
    overlay_.reset();
    countdown_.reset();
    bar_.reset();
}

}  // namespace zantiro
