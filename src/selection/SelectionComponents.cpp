/*
 * Binds the scene-data names of the garage's components to their C++ members.
 * registerSelectionComponents() is the entry point: it adds Road, Character and RoadManager
 * itself, then calls registerFields() on both carousels. Each of those passes its binder through
 * commonFields() for the shared names, then chains on the names that differ. The strings are the
 * keys scene data must use, so a member can be renamed freely but a key cannot.
 */
#include "selection/SelectionComponents.h"

#include "core/RoadManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "selection/Character.h"
#include "selection/CharacterScroller.h"
#include "selection/Road.h"
#include "selection/RoadScroller.h"

namespace zantiro {

namespace {

// Takes the style by name or by number, so "Circle" and 1 give the same result. Another value,
// such as "circle" or 2, is reported through ctx and leaves scrollerStyle as it was.
void readStyle(Carousel& c, const nlohmann::json& j, FieldContext& ctx) {
    if (j == "Line" || j == 0) c.scrollerStyle = ScrollerStyle::Line;
    else if (j == "Circle" || j == 1) c.scrollerStyle = ScrollerStyle::Circle;
    else ctx.fail("expected \"Line\" or \"Circle\", got " + j.dump());
}

// The fields both carousels share, under the names they have in both.
template <class T>
ComponentRegistry::Binder<T>& commonFields(ComponentRegistry::Binder<T>& b) {
    // The pointers name Carousel members while the binder is for T, so one list serves both
    // subclasses. scrollerCamera, space and radius are left out because their keys differ per
    // carousel.
    b.field("minScale", &Carousel::minScale)
        .field("maxScale", &Carousel::maxScale)
        .field("moveForwardAmount", &Carousel::moveForwardAmount)
        .field("swipeThresholdX", &Carousel::swipeThresholdX)
        .field("rotateSpeed", &Carousel::rotateSpeed)
        .field("snapTime", &Carousel::snapTime)
        .field("resetRotateSpeed", &Carousel::resetRotateSpeed)
        .field("scrollSpeedFactor", &Carousel::scrollSpeedFactor)
        .setter("scrollerStyle", [](T& c, const nlohmann::json& j, FieldContext& ctx) { readStyle(c, j, ctx); })
        .field("Title", &Carousel::Title)
        .field("LblEquipped", &Carousel::LblEquipped)
        .field("totalCoins", &Carousel::totalCoins)
        .field("priceText", &Carousel::priceText)
        .field("priceImg", &Carousel::priceImg)
        .field("selectButon", &Carousel::selectButon)
        .field("ShowSelectButton", &Carousel::ShowSelectButton)
        .field("SelectedButton", &Carousel::SelectedButton)
        .field("unlockButton", &Carousel::unlockButton)
        .field("lockButton", &Carousel::lockButton)
        .field("keyArea", &Carousel::keyArea)
        .field("lockedNote", &Carousel::lockedNote)
        .field("lockedNoteSeconds", &Carousel::lockedNoteSeconds)
        .field("previousButton", &Carousel::previousButton)
        .field("nextButton", &Carousel::nextButton);
    // Returning the same binder lets the caller go on chaining its own fields.
    return b;
}

}  // namespace

void RoadScroller::registerFields(ComponentRegistry& registry) {
    auto b = registry.add<RoadScroller>("RoadScroller");
    // b is a named variable because commonFields() takes a non-const reference, which a temporary
    // cannot bind to.
    commonFields(b)
        .field("roadScrollerCamera", &Carousel::scrollerCamera)
        .field("roadSpace", &Carousel::space)
        .field("roadScrollerRadius", &Carousel::radius)
        .field("centerPoint", &RoadScroller::centerPoint)
        .field("originalScale", &RoadScroller::originalScale)
        .field("originalRotation", &RoadScroller::originalRotation);
}

void CharacterScroller::registerFields(ComponentRegistry& registry) {
    auto b = registry.add<CharacterScroller>("CharacterScroller");
    // centerPoint, originalScale and originalRotation are also keys of the road carousel, but here
    // they fill vectors indexed by vehicle, not single values.
    commonFields(b)
        .field("characterScrollerCamera", &Carousel::scrollerCamera)
        .field("characterSpace", &Carousel::space)
        .field("characterScrollerRadius", &Carousel::radius)
        .field("centerPoint", &CharacterScroller::centerPoint)
        .field("originalScale", &CharacterScroller::originalScale)
        .field("originalRotation", &CharacterScroller::originalRotation)
        .field("BegincenterPoint", &CharacterScroller::BegincenterPoint);
}

void registerSelectionComponents(ComponentRegistry& r) {
    // roadSequenceNumber has no key: RoadScroller::prepareCopy() writes it on each copy.
    r.add<Road>("Road")
        .field("roadName", &Road::roadName)
        .field("price", &ShopItem::price)
        .field("isFree", &ShopItem::isFree);
    r.add<Character>("Character")
        .field("characterName", &Character::characterName)
        .field("price", &ShopItem::price)
        .field("isFree", &ShopItem::isFree);
    r.add<RoadManager>("RoadManager").field("roads", &RoadManager::roads);
    RoadScroller::registerFields(r);
    CharacterScroller::registerFields(r);
}

}  // namespace zantiro
