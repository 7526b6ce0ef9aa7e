/*
 * Shows one display copy per model, on a straight line or a ring, and lets the player bring one to
 * the centre, where it spins and can be bought or chosen. layout() makes the copies and the first
 * current_; from then on Update() handles input before it refreshes labels and buttons, so they
 * follow a choice made in the same frame. A drag moves the models directly and its release starts
 * a snap, while keys and arrow buttons go through step(). Snaps and spins run as routines:
 * snapsRunning_ keeps step() from being called during a snap, and lastCurrent_ against current_
 * tells whether the model changed.
 */
#include "selection/Carousel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CoinManager.h"
#include "core/SoundManager.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyArea.h"
#include "platform/ui/UiVisibility.h"
#include "selection/ShopItem.h"

namespace zantiro {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// The ring's snap covers only part of the remaining angle each frame, so it needs a tolerance to
// end.
constexpr float kCircleSnapDone = 0.01f;  // radians

// Corrects by a single turn, so the input must lie within one turn of the range: -0.5 becomes
// about 5.78, but -7 would stay negative.
float wrapAngle(float a) {
    if (a > kTwoPi) return a - kTwoPi;
    if (a < 0) return a + kTwoPi;
    return a;
}

float clamp01(float t) { return clampf(t, 0, 1); }

// Without a CoinManager the wallet counts as empty, so a locked model with a price shows the lock
// button.
int wallet() {
    CoinManager* c = CoinManager::Instance();
    return c ? c->Coins : 0;
}

Button* buttonOf(const Ref<SceneObject>& o) { return o ? o->GetComponent<Button>() : nullptr; }

}  // namespace

ShopItem* Carousel::itemOf(SceneObject* o) const { return o ? o->GetComponent<ShopItem>() : nullptr; }

int Carousel::indexOf(SceneObject* o) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].get() == o) return static_cast<int>(i);
    return -1;
}

// The copies are children of this transform, so the centre must be in its local space before it is
// compared with their local positions.
Vec3 Carousel::centreLocal(int i) const { return transform().worldToLocal().transformPoint(centreWorld(i)); }

// depth is the number of levels below o that are also changed: 0 sets o alone, 1 its direct
// children too.
void Carousel::putOnCarouselLayer(SceneObject& o, int depth) {
    const int layer = o.engine().layerFromName("CharacterSelectionUI");
    o.setLayer(layer);
    o.setLayerName("CharacterSelectionUI");
    if (depth <= 0) return;
    for (Transform* child : o.transform().children()) putOnCarouselLayer(child->gameObject(), depth - 1);
}

// ---- creation

void Carousel::Awake() {}

void Carousel::OnEnable() {
    // Deactivation stopped the routines: a snap cut short resumes, the spin restarts.
    if (snapsRunning_ > 0 && current_) {
        // The stopped routine never reached its own decrement; a count left above zero would block
        // the keys and arrow buttons for good.
        snapsRunning_ = 0;
        snapToNearest(false);
    }
    hasRotateRoutine_ = false;
    rotating_ = false;
    if (current_) StartRotateCurrent();
}

void Carousel::Start() {
    if (Button* b = buttonOf(unlockButton)) b->onClick.subscribe([this] { Unlock(); }, this);
    if (Button* b = buttonOf(ShowSelectButton)) b->onClick.subscribe([this] { Select(); }, this);
    if (Button* b = buttonOf(lockButton)) {
        b->interactable = true;  // it answers with the price instead of nothing
        b->onClick.subscribe([this] { ShowLockedPrice(); }, this);
    }
    // step() does not check for a running snap itself, so its callers do.
    if (Button* b = buttonOf(previousButton))
        b->onClick.subscribe([this] { if (snapsRunning_ == 0) step(-1); }, this);
    if (Button* b = buttonOf(nextButton))
        b->onClick.subscribe([this] { if (snapsRunning_ == 0) step(1); }, this);
    layout();
}

void Carousel::layout() {
    const int n = itemCount();
    if (n <= 0) {
        Log::error(name() + ": the carousel has no models");
        return;
    }
    // A stored index outside the list opens on the nearest end: with 5 models, 9 gives model 4.
    const int a = std::clamp(storedIndex(), 0, n - 1);
    if (Camera* cam = scrollerCamera ? scrollerCamera->GetComponent<Camera>() : nullptr)
        cam->orthographic = scrollerStyle == ScrollerStyle::Line;
    // One step of the ring. With 8 models it is about 0.785 rad, and opening on model 2 starts
    // currentAngle_ at about 1.571.
    angleSpace_ = kTwoPi / static_cast<float>(n);
    currentAngle_ = angleSpace_ * static_cast<float>(a);
    for (int i = 0; i < n; ++i) {
        Template t = itemTemplate(i);
        if (!t) {
            Log::error(name() + ": no display model " + std::to_string(i));
            list_.clear();
            return;
        }
        SceneObject* o = engine().Instantiate(t, centreWorld(i), Quat::euler(restRotation(i)));
        prepareCopy(*o, i);
        list_.emplace_back(o);
        Transform& tf = o->transform();
        tf.setLocalScale(baseScale(i));
        tf.SetParent(&transform(), true);
        if (scrollerStyle == ScrollerStyle::Circle) {
            // th is the model's angle away from the front, and the front is at -z: th 0 gives the
            // offset (0, 0, -radius). With 4 models opening on model 1, model 2 has th of a
            // quarter turn and sits at +x.
            const float th = angleSpace_ * static_cast<float>(i) - currentAngle_;
            tf.setLocalPosition(centreLocal(i) + Vec3{std::sin(th), 0, -std::cos(th)} * radius);
        } else {
            // The opening model keeps its place and the rest spread around it: with space 3 and a
            // = 2, model 0 lies at -6 and model 3 at +3.
            tf.setLocalPosition(tf.localPosition() + Vec3{space * static_cast<float>(i - a), 0, 0});
        }
    }
    current_ = list_[static_cast<size_t>(a)];
    Transform& ct = current_->transform();
    // No move has run yet, so the opening model gets by hand the size and forward shift that
    // MoveAndScale() gives at distance 0.
    ct.setLocalScale(baseScale(a) * maxScale);
    if (scrollerStyle == ScrollerStyle::Line) ct.setLocalPosition(ct.localPosition() + Vec3{0, 0, moveForwardAmount});
    // An empty lastCurrent_ differs from current_, so the first refreshButtons() goes past its
    // early return and sets the buy and lock buttons.
    lastCurrent_.reset();
    // Set only once all the copies stand; until then Update() does nothing but count down the
    // note.
    laidOut_ = true;
    StartRotateCurrent();
}

// ---- frame tick

void Carousel::Update() {
    // Counted in unscaled time, so the note also goes away while game time is slowed or stopped.
    // The test for above zero makes the hide happen once.
    if (noteLeft_ > 0 && (noteLeft_ -= Time::unscaledDeltaTime()) <= 0) hide(lockedNote);
    if (!laidOut_ || !current_) return;
    drag();
    release();
    stepKeys();
    refreshLabels();
    refreshButtons();
    refreshArrows();
}

// A line has ends, so the arrow pointing past one is disabled; a ring wraps and needs only a
// second model.
void Carousel::refreshArrows() {
    const int k = indexOf(current_.get()), n = static_cast<int>(list_.size());
    const bool ring = scrollerStyle == ScrollerStyle::Circle;
    if (Button* b = buttonOf(previousButton)) b->interactable = n > 1 && (ring || k > 0);
    if (Button* b = buttonOf(nextButton)) b->interactable = n > 1 && (ring || k < n - 1);
}

void Carousel::drag() {
    Input* in = engine().services().input;
    if (!in) return;
    const Vec2 p = in->mousePosition();
    const Vec3 pointer{p.x, p.y, 0};
    const float now = Time::time();
    if (in->GetMouseButtonDown(0)) {
        startPos_ = pointer;
        startTime_ = now;
        // Cleared on each press, so a tap that stays under the threshold gives release() nothing
        // to snap.
        hasMoved_ = false;
        return;
    }
    if (!in->GetMouseButton(0)) return;
    endPos_ = pointer;
    endTime_ = now;
    const float d = std::fabs(startPos_.x - endPos_.x);
    // Below the threshold the travel is kept, so slow drags add up to it. The models move by the
    // travel itself: speed times one frame's time gave a drag that crept along a tenth of that
    // (and snapped back on release) once its travel had taken several frames to gather.
    if (d < swipeThresholdX) return;
    hasMoved_ = true;
    // Must come before the models move on: the first counted travel ends the spin and turns the
    // model back, and later frames of the same drag find rotating_ false.
    if (rotating_) StopRotateCurrent(true);
    const Vec3 u{endPos_.x > startPos_.x ? 1.0f : -1.0f, 0, 0};
    const Vec3 v = u * (d / 10 * scrollSpeedFactor);
    // The ring turns against the drag's sign. A drag of 50 to the right with a factor of 1 gives
    // v.x = 5, which takes exactly one angleSpace_ off and brings the previous model to the front.
    currentAngle_ = wrapAngle(currentAngle_ + v.x * angleSpace_ / -5);
    for (int i = 0; i < static_cast<int>(list_.size()); ++i) {
        if (scrollerStyle == ScrollerStyle::Line) MoveAndScale(i, v);
        else MoveAndScaleCircleVer(i);
    }
    // The travel just applied must not count again, so the next stretch is measured from here.
    startPos_ = endPos_;
    startTime_ = endTime_;
}

void Carousel::release() {
    Input* in = engine().services().input;
    if (!in || !in->GetMouseButtonUp(0) || !hasMoved_) return;
    snapToNearest(true);
}

// A released drag keeps the turn it reached (the nearest step of the angle, which may be a lap
// on); a resumed snap goes to the nearest item's own angle.
void Carousel::snapToNearest(bool keepTurn) {
    // Noted before the choice below, so endSnap() and refreshButtons() can tell a new model from a
    // return to the same one.
    lastCurrent_ = current_;
    if (scrollerStyle == ScrollerStyle::Line) {
        current_ = FindNearestToCenter();
        const int k = snapCentreOf(*current_);
        // The distance is signed: a model at x = 2 with its centre at 0 gives -2, and the whole
        // row moves left by 2.
        StartRoutine(SnapAndRotate(centreLocal(k).x - current_->transform().localPosition().x));
    } else {
        current_ = FindNearestToCenterCircleVer();
        // With 8 models and currentAngle_ at 6.1, 6.1 / 0.785 rounds to 8, so the target is a full
        // turn, about 6.283. That is model 0 in front, the one circleIndex() picks for the same
        // angle.
        const float target = keepTurn ? angleSpace_ * std::nearbyint(currentAngle_ / angleSpace_)
                                      : angleSpace_ * static_cast<float>(indexOf(current_.get()));
        StartRoutine(SnapAndRotateCircleVer(target));
    }
}

// Left/right keys (a gamepad's pad arrives as the same keys) and the stick step one model. A step
// waits for a running snap, so quick presses never leave the carousel between two models.
void Carousel::stepKeys() {
    Input* in = engine().services().input;
    if (!in) return;
    int dir = 0;
    if (in->GetKeyDown(Key::Right)) dir = 1;
    else if (in->GetKeyDown(Key::Left)) dir = -1;
    const float hz = in->GetAxis("Horizontal");
    // Only the crossing of 0.5 counts, so a stick held over does not repeat: 0.2 to 0.7 steps, 0.7
    // to 0.9 does not.
    if (dir == 0 && std::fabs(hz) >= 0.5f && std::fabs(lastAxis_) < 0.5f) dir = hz > 0 ? 1 : -1;
    // Kept up to date even when the keys belong elsewhere; otherwise a stick already held over
    // would count as a new push once they come back.
    lastAxis_ = hz;
    if (keyArea && !KeyArea::takesArrows(*keyArea)) return;  // the keys move the focus ring there
    // A press during a snap is dropped, not queued.
    if (dir != 0 && snapsRunning_ == 0) step(dir);
}

void Carousel::step(int direction) {
    const int n = static_cast<int>(list_.size());
    const int k = indexOf(current_.get());
    if (k < 0 || n < 2) return;
    int target = k + direction;
    if (scrollerStyle == ScrollerStyle::Line && (target < 0 || target >= n)) return;
    // Adding n first keeps the remainder from going negative: with 5 models, stepping back from 0
    // gives (-1 + 5) % 5 = 4, and forward from 4 gives 0. For a line the target is already in
    // range and stays as it is.
    target = (target + n) % n;
    // This has to precede the change of current_, because the turn-back is started on whatever
    // current_ holds.
    if (rotating_) StopRotateCurrent(true);
    lastCurrent_ = current_;
    current_ = list_[static_cast<size_t>(target)];
    if (scrollerStyle == ScrollerStyle::Line) {
        const int c = snapCentreOf(*current_);
        StartRoutine(SnapAndRotate(centreLocal(c).x - current_->transform().localPosition().x));
    } else {
        StartRoutine(SnapAndRotateCircleVer(angleSpace_ * static_cast<float>(target)));
    }
}

void Carousel::refreshLabels() {
    const int interval = labelInterval();
    const long long frame = Time::frameCount();
    ShopItem* r = itemOf(current_.get());
    // With an interval above 1 the two texts are rebuilt on different frames: at 10, the coins on
    // frames 0, 10, 20 and the title on 1, 11, 21. Either may lag by up to nine frames.
    const bool coins = interval <= 1 || frame % interval == 0;
    const bool title = interval <= 1 || frame % interval == 1;
    if (coins && totalCoins) totalCoins->setText(NumberFormat::current().integer(wallet()));
    if (title && Title && r) Title->setText(shownName(*r));
}

std::string Carousel::shownName(ShopItem& item) {
    // The name in the player's language: the text "name" + the name's letters ("nameneonnight");
    // the name as written where the table has none.
    std::string key = "name";
    // Digits, spaces and punctuation are dropped, so names that differ only in those share one
    // key. The cast to unsigned char is required: isalpha and tolower are undefined for negative
    // values other than EOF.
    for (char c : item.displayName())
        if (std::isalpha(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string text = MultiLanguageText::GetStringForLabel(key);
    return text.empty() ? item.displayName() : text;
}

void Carousel::refreshButtons() {
    ShopItem* r = itemOf(current_.get());
    if (!r) return;
    if (r->sequenceNumber() == storedIndex()) {
        show(SelectedButton);
        hide(ShowSelectButton);
    } else if (r->IsUnlocked()) {
        show(ShowSelectButton);
        hide(SelectedButton, LblEquipped);
    }
    if (r->isFree) {
        hide(priceText, priceImg);
    } else {
        if (priceText) priceText->setText(NumberFormat::current().integer(r->price));
        show(priceText, priceImg);
    }
    // The two are equal after a snap that came back to the same model; the buy and lock buttons
    // then keep the state they had. After a change of model they differ until the next snap, so
    // the code below runs every frame and follows the wallet.
    if (current_.get() == lastCurrent_.get()) return;
    if (r->IsUnlocked()) {
        // Has to come after the price block above, which shows the price of any model that is not
        // free, even one already owned.
        hide(unlockButton, lockButton, priceText, priceImg);
        show(selectButon);
    } else {
        hide(ShowSelectButton, selectButon);
        // Exactly the price is enough. The buy and lock buttons exclude each other.
        const bool affordable = wallet() >= r->price;
        setShown(unlockButton, affordable);
        setShown(lockButton, !affordable);
    }
}

// ---- placement

void Carousel::MoveAndScale(int i, Vec3 moveVector) {
    SceneObject* o = list_[static_cast<size_t>(i)].get();
    if (!o) return;
    Transform& tf = o->transform();
    Vec3 lp = tf.localPosition() + moveVector;
    const Vec3 c = centreLocal(i);
    // The size falls off over half a spacing to either side of the model's own centre. With space
    // 4, a model 1 away has d = 1 and h = 2, so t = 0.5 and it stands halfway between minScale and
    // maxScale.
    const float d = std::fabs(lp.x - c.x), h = space * 0.5f;
    if (d < h) {
        const float t = 1 - d / h;
        tf.setLocalScale(baseScale(i) * lerpf(minScale, maxScale, clamp01(t)));
        // z is worked out from the centre each time rather than added to, so repeated moves cannot
        // pile up a forward shift.
        lp.z = c.z + lerpf(0, moveForwardAmount, clamp01(t));
    } else {
        tf.setLocalScale(baseScale(i) * minScale);
        lp.z = c.z;
    }
    tf.setLocalPosition(lp);
}

void Carousel::MoveAndScaleCircleVer(int i) {
    SceneObject* o = list_[static_cast<size_t>(i)].get();
    if (!o) return;
    Transform& tf = o->transform();
    const Vec3 c = centreLocal(i);
    // The place follows from currentAngle_ alone, not from the previous position, so callers
    // update the angle first and then place every model.
    const float th = angleSpace_ * static_cast<float>(i) - currentAngle_;
    const Vec3 dir{std::sin(th), 0, -std::cos(th)};
    tf.setLocalPosition(c + dir * radius);
    // dir is a unit vector, so its angle to (0, 0, -1) is acos(-dir.z).
    const float alpha = std::acos(clampf(-dir.z, -1, 1));
    // Only a model within half a step of the front grows. With 8 models half is about 0.393, so
    // one 0.196 off is halfway between the two sizes.
    const float half = angleSpace_ * 0.5f;
    tf.setLocalScale(baseScale(i) * (alpha < half ? lerpf(minScale, maxScale, clamp01(1 - alpha / half)) : minScale));
}

// ---- nearest model

SceneObject* Carousel::FindNearestToCenter() const {
    SceneObject* best = nullptr;
    float bestDistance = 0;
    for (size_t i = 0; i < list_.size(); ++i) {
        SceneObject* o = list_[i].get();
        if (!o) continue;
        // Each model is measured against the centre for its own index, since centres may differ
        // between models. On a tie the earlier one stays.
        const float d = distance(o->transform().position(), centreWorld(static_cast<int>(i)));
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

int Carousel::circleIndex(float angle, float angleSpace, int count) {
    // nearbyint rounds an exact half to the even neighbour (the default rounding mode).
    const long k = std::lrint(angle / angleSpace);
    // Past either end the ring closes: with 8 models an angle of 6.1 rounds to step 8, which is
    // model 0 again, and a negative step means the last model.
    if (k < 0) return count - 1;
    if (k > count - 1) return 0;
    return static_cast<int>(k);
}

SceneObject* Carousel::FindNearestToCenterCircleVer() const {
    if (list_.empty()) return nullptr;
    return list_[static_cast<size_t>(circleIndex(currentAngle_, angleSpace_, static_cast<int>(list_.size())))].get();
}

// ---- snap

Routine Carousel::SnapAndRotate(float snapDistance) {
    // A count rather than a flag, because a drag released during a snap starts a second one; keys
    // and arrows stay blocked until both have ended.
    ++snapsRunning_;
    playSound(false);
    const float D = std::fabs(snapDistance);
    // A model already on its centre skips the move; the sign below would otherwise be 0 / 0.
    if (D > 0) {
        const float speed = D / snapTime, sign = snapDistance / D;
        float moved = 0;
        while (std::fabs(moved) < D) {
            const float r = std::fabs(D - std::fabs(moved));
            // The speed is set so any distance takes about snapTime, and the last step is cut to
            // what is left. For D = 1, snapTime 0.5 and frames of 0.2 s, the steps are 0.4, 0.4
            // and 0.2.
            const float stepX = clampf(sign * speed * Time::deltaTime(), -r, r);
            for (int i = 0; i < static_cast<int>(list_.size()); ++i) MoveAndScale(i, {stepX, 0, 0});
            moved += stepX;
            co_await NextFrame{};
        }
    }
    --snapsRunning_;
    endSnap();
}

// Approaches the target angle by a fixed fraction per frame (time constant snapTime / 10 in units
// of the angle space). The fraction is capped at the whole remaining distance: at low frame rates
// an uncapped step overshoots further each frame and the carousel never settles.
Routine Carousel::SnapAndRotateCircleVer(float target) {
    ++snapsRunning_;
    playSound(false);
    // The shorter way round, so a step from the first model to the last crosses 0 (≡ 2π).
    auto remaining = [&] { return std::remainder(target - currentAngle_, kTwoPi); };
    for (float diff = remaining(); std::fabs(diff) > kCircleSnapDone; diff = remaining()) {
        // With frames of 0.02 s, snapTime 0.5 and 8 models this is 0.02 / 0.5 * 10 * 0.785, about
        // 0.31 of the remaining angle each frame.
        const float fraction = std::min(1.0f, Time::deltaTime() / snapTime * 10 * angleSpace_);
        currentAngle_ = wrapAngle(currentAngle_ + diff * fraction);
        for (int i = 0; i < static_cast<int>(list_.size()); ++i) MoveAndScaleCircleVer(i);
        co_await NextFrame{};
    }
    --snapsRunning_;
    endSnap();
}

void Carousel::endSnap() {
    // A snap that returns to a model still spinning leaves its spin alone; a new model, or one
    // whose spin a drag stopped, gets a fresh start.
    if (current_.get() != lastCurrent_.get() || !rotating_) StartRotateCurrent();
}

// ---- spin

void Carousel::StartRotateCurrent() {
    // The old spin ends before a new one begins, so at most one tracked spin runs and two cannot
    // add up on one model.
    if (hasRotateRoutine_) StopRoutine(rotateRoutine_);
    hasRotateRoutine_ = false;
    rotating_ = false;
    if (!current_) return;
    rotateRoutine_ = StartRoutine(CRRotate(current_));
    hasRotateRoutine_ = true;
    rotating_ = true;
}

void Carousel::StopRotateCurrent(bool resetRotation) {
    if (hasRotateRoutine_) StopRoutine(rotateRoutine_);
    hasRotateRoutine_ = false;
    rotating_ = false;
    // The routine gets its own Ref to the model, so the turn-back goes on for that model after
    // current_ has moved to another.
    if (resetRotation && current_) StartRoutine(CRResetRotation(current_));
}

Routine Carousel::CRRotate(Ref<SceneObject> model) {
    for (;;) {
        SceneObject* o = model.get();
        if (!o) co_return;
        o->transform().Rotate({0, rotateSpeed * Time::deltaTime(), 0});
        co_await NextFrame{};
    }
}

// Turns back through the angle the spin covered (a model spun to 350° goes back through 350°).
Routine Carousel::CRResetRotation(Ref<SceneObject> model) {
    for (const Vec3 e : turnBackStages()) {
        SceneObject* o = model.get();
        if (!o) co_return;
        const Vec3 s = o->transform().localEulerAngles();
        // The time depends on y alone: from 350 to 0 at a speed of 100 takes 3.5 s. A stage whose
        // y already matches takes no time and is passed over.
        const float T = std::fabs(e.y - s.y) / resetRotateSpeed;
        float t = 0;
        while (t < T) {
            t += Time::deltaTime();
            // Looked up again after each wait, as the model may have gone in the meantime.
            o = model.get();
            if (!o) co_return;
            // The clamp makes the last frame land exactly on the stage's angles even when t has
            // run past T.
            o->transform().setLocalEulerAngles(lerp(s, e, clamp01(t / T)));
            co_await NextFrame{};
        }
    }
}

// ---- buying and choosing

void Carousel::Unlock() {
    ShopItem* r = itemOf(current_.get());
    // Nothing on screen changes and nothing is chosen unless the item reports that it was
    // unlocked.
    if (!r || !r->Unlock()) return;
    hide(unlockButton);
    show(selectButon);
    playSound(true);
    Select();  // what was just bought is what the player wants to drive
}

// As the level types answer a price the wallet cannot pay: the price, for a moment.
void Carousel::ShowLockedPrice() {
    ShopItem* r = itemOf(current_.get());
    if (!r || !lockedNote) return;
    lockedNote->setText(FillIn(MultiLanguageText::Text("notenoughcoins"), {NumberFormat::current().integer(r->price)}));
    show(lockedNote);
    // Another press while the note is up starts its time again.
    noteLeft_ = lockedNoteSeconds;
    Log::event({{"event", "not_enough_coins"}, {"price", r->price}});
}

void Carousel::Select() {
    ShopItem* r = itemOf(current_.get());
    if (!r) return;
    hide(ShowSelectButton);
    show(SelectedButton);
    // refreshButtons() compares this value with sequence numbers, while layout() reads it back as
    // a position in the list. The numbers must therefore follow the list's order for the carousel
    // to open on the chosen model.
    storeIndex(r->sequenceNumber());
}

void Carousel::playSound(bool unlock) {
    // Without a SoundManager the carousel works on silently.
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(unlock ? sm->unlock : sm->tick);
}

}  // namespace zantiro
