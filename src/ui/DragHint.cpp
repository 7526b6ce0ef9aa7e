/*
 * Turns the real time since the hint was enabled into a looping pose and applies it to the
 * element's position, scale and opacity.
 */
#include "ui/DragHint.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace zantiro {

namespace {

// Eases from 0 at a to 1 at b with no slope at either end; outside that range it stays at 0 or 1.
float smooth(float a, float b, float t) {
    const float x = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

}  // namespace

DragHint::Pose DragHint::poseAt(float t) {
    t -= std::floor(t);
    // 0-0.12 press, 0.12-0.62 drag left to right, 0.62-0.74 lift, then fade back to the left.
    const float pressed = smooth(0.0f, 0.12f, t) * (1 - smooth(0.62f, 0.74f, t));
    // At t = 0.86 back is 0.5: the hand is halfway home (x = 0) and at its faintest, alpha 0.25.
    const float back = smooth(0.74f, 0.98f, t);
    Pose p;
    p.x = -1 + 2 * smooth(0.12f, 0.62f, t) * (1 - back);
    p.scale = 1 - 0.14f * pressed;
    p.alpha = 1 - 0.75f * std::sin(3.14159265f * back);
    return p;
}

void DragHint::OnEnable() { startedAt_ = Time::unscaledTime(); }

void DragHint::Update() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // Taken once, as Update overwrites this position; reading it again would add the offset to
    // itself.
    if (!homeKnown_) {
        home_ = rt->anchoredPosition;
        homeKnown_ = true;
    }
    const float t = period > 0 ? static_cast<float>((Time::unscaledTime() - startedAt_) / period) : 0;
    const Pose p = poseAt(t);
    rt->anchoredPosition = {home_.x + p.x * amplitude, home_.y};
    gameObject().transform().setLocalScale({p.scale, p.scale, 1});
    if (Image* img = GetComponent<Image>()) img->color.a = p.alpha;
}

}  // namespace zantiro
