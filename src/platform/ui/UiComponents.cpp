/*
 * Ties the component names and field names that scene data uses to the interface classes. One
 * function fills the registry it is handed: an add call names a component type, and the field
 * calls chained to it pair a name with a member pointer. Members left out of a chain, such as
 * ScrollView's velocity, are run-time state that code writes.
 */
#include "platform/ui/UiComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyArea.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/VideoPlayer.h"

namespace zantiro {

// The strings are the keys of the data, so a C++ member can be renamed freely, while a changed
// string no longer matches data written with the old one.
void registerUiComponents(ComponentRegistry& r) {
    r.add<KeyArea>("KeyArea");
    r.add<Panel>("Panel")
        .field("color", &Panel::color)
        .field("cornerRadius", &Panel::cornerRadius)
        .field("raycastTarget", &Panel::raycastTarget);
    r.add<Label>("Label")
        .field("text", &Label::text)
        .field("color", &Label::color)
        .field("fontSize", &Label::fontSize)
        .field("minFontScale", &Label::minFontScale)
        .field("align", &Label::align)
        .field("wrap", &Label::wrap)
        .field("bold", &Label::bold)
        .field("textCase", &Label::textCase);
    // A member pointer goes round setFill, so a fillAmount set this way may lie outside 0..1;
    // UiSystem clamps it again when it draws.
    r.add<Image>("Image")
        .field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("cornerRadius", &Image::cornerRadius)
        .field("preserveAspect", &Image::preserveAspect)
        .field("fillClockwise", &Image::fillClockwise)
        .field("ringWidth", &Image::ringWidth)
        .field("slice", &Image::slice);
    r.add<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("fitInside", &Canvas::fitInside)
        .field("rightToLeft", &Canvas::rightToLeft)
        .field("sortingOrder", &Canvas::sortingOrder);
    r.add<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("maxSize", &RectTransform::maxSize)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("keepDirection", &RectTransform::keepDirection);
    // The pressed flag is not listed because pointer handling rewrites it while the mouse button
    // is held and on release.
    r.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("firstFocus", &Button::firstFocus)
        .field("normalColor", &Button::normalColor)
        .field("disabledColor", &Button::disabledColor);
    // Velocity, normalizedPosition and viewSize are absent since UiSystem writes them as the view
    // moves.
    r.add<ScrollView>("ScrollView")
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical)
        .field("movementType", &ScrollView::movementType)
        .field("inertia", &ScrollView::inertia)
        .field("decelerationRate", &ScrollView::decelerationRate)
        .field("elasticity", &ScrollView::elasticity)
        .field("content", &ScrollView::content);
    r.add<GridLayout>("GridLayout")
        .field("cellSize", &GridLayout::cellSize)
        .field("spacing", &GridLayout::spacing)
        .field("paddingTop", &GridLayout::paddingTop)
        .field("paddingBottom", &GridLayout::paddingBottom)
        .field("maxColumns", &GridLayout::maxColumns);
    // The order of clips matters: playOnEnable plays the first one in the list.
    r.add<UIAnimator>("UIAnimator").field("clips", &UIAnimator::clips).field("playOnEnable", &UIAnimator::playOnEnable);
    // The frames value is a folder under the asset directory; UiSystem::videoFrame shows its PNG
    // files in sorted path order.
    r.add<VideoPlayer>("VideoPlayer")
        .field("frames", &VideoPlayer::frames)
        .field("frameRate", &VideoPlayer::frameRate)
        .field("isLooping", &VideoPlayer::isLooping)
        .field("playOnAwake", &VideoPlayer::playOnAwake);
}

}  // namespace zantiro
