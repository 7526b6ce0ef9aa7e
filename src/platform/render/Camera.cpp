/*
 * Turns a camera's settings into view and projection matrices, converts points between world,
 * viewport and screen, and picks the main camera. halfHeight() feeds both the projection and
 * ViewportToWorldPoint(), so drawing and picking agree on what the view spans. Enabling a camera
 * puts it in the registry that main() searches.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/RenderRegistry.h"

namespace zantiro {

void Camera::OnEnable() { RenderRegistry::add(this); }
void Camera::OnDisable() { RenderRegistry::remove(this); }

void Camera::setCullingMask(std::vector<std::string> layers) {
    cullingMask_ = std::move(layers);
    // An empty mask needs no lookup: with all bits set, layers 0 to 31 are drawn.
    maskResolved_ = cullingMask_.empty();
    maskBits_ = 0xffffffffu;
}

// Names become bits at the first query after a mask change, and unknown names are dropped. Layers
// 0 and 8 give 0x101. The range checks keep the shifts within 32 bits.
bool Camera::drawsLayer(int layer) {
    if (!maskResolved_) {
        maskBits_ = 0;
        for (const std::string& n : cullingMask_) {
            int l = engine().layerFromName(n);
            if (l >= 0 && l < 32) maskBits_ |= 1u << l;
        }
        maskResolved_ = true;
    }
    return layer >= 0 && layer < 32 && (maskBits_ >> layer) & 1u;
}

float Camera::aspect() const {
    const Engine& e = engine();
    float w = e.screenWidth * rectW, h = e.screenHeight * rectH;
    return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The world is left-handed (+z forward); GL's eye space looks down -z.
    return Mat4::scaling({1, 1, -1}) * Mat4::trs(t.position(), t.rotation(), Vec3::one()).inverse();
}

float Camera::halfHeight() const {
    const float a = aspect();
    // With minAspect 1.6 on an aspect of 0.8, grow is 2: an orthographicSize of 5 becomes 10, and
    // the half width 10 * 0.8 = 8 equals 5 * 1.6.
    const float grow = minAspect > 0 && a < minAspect ? minAspect / a : 1.0f;
    if (orthographic) return orthographicSize * grow;
    return std::tan(fieldOfView * kDeg2Rad * 0.5f) * grow;
}

Mat4 Camera::projectionMatrix() const {
    const float a = aspect(), h = halfHeight();
    if (orthographic) return Mat4::orthographic(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
    // halfHeight() is a tangent here, so atan turns it back into the full angle in degrees.
    return Mat4::perspective(2.0f * std::atan(h) / kDeg2Rad, a, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 eye = viewMatrix().transformPoint(world);
    Mat4 p = projectionMatrix();
    float x = p(0, 0) * eye.x + p(0, 1) * eye.y + p(0, 2) * eye.z + p(0, 3);
    float y = p(1, 0) * eye.x + p(1, 1) * eye.y + p(1, 2) * eye.z + p(1, 3);
    float w = p(3, 0) * eye.x + p(3, 1) * eye.y + p(3, 2) * eye.z + p(3, 3);
    // A point in the camera's own plane has w of 0 in perspective; the tiny value avoids dividing
    // by zero.
    if (w == 0) w = 1e-6f;
    return {(x / w) * 0.5f + 0.5f, (y / w) * 0.5f + 0.5f, -eye.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
    // A point at distance vp.z along the view through the viewport position.
    float ndcX = vp.x * 2 - 1, ndcY = vp.y * 2 - 1;
    Vec3 eye;
    const float a = aspect(), h = halfHeight();
    // In perspective the visible half height grows with distance, h * vp.z, so a vp.z of 0 gives
    // the camera's position.
    if (orthographic) eye = {ndcX * h * a, ndcY * h, -vp.z};
    else eye = {ndcX * h * a * vp.z, ndcY * h * vp.z, -vp.z};
    return viewMatrix().inverse().transformPoint(eye);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    const Engine& e = engine();
    return {(rectX + v.x * rectW) * e.screenWidth, (rectY + v.y * rectH) * e.screenHeight, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const Engine& e = engine();
    float vx = (s.x / e.screenWidth - rectX) / rectW, vy = (s.y / e.screenHeight - rectY) / rectH;
    return ViewportToWorldPoint({vx, vy, s.z});
}

Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : RenderRegistry::cameras(*e)) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace zantiro
