// A camera: perspective (field of view, near, far) or orthographic (half height), a clear mode
// and colour, the layers it draws (by name; empty draws every layer) and its order among cameras
// (lower depth draws first). It looks along its object's forward (+z) axis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"

namespace zantiro {

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f, farClipPlane = 1000;
    float orthographicSize = 5;  // half the view height in world units
    // 0, or the narrowest aspect whose width the view keeps: on a narrower (portrait) screen the view
    // grows upwards and downwards instead of cutting off the sides of what it frames.
    float minAspect = 0;
    ClearMode clearFlags = ClearMode::Color;
    Color backgroundColor{0.02f, 0.02f, 0.07f, 1};
    float depth = 0;
    float rectX = 0, rectY = 0, rectW = 1, rectH = 1;  // viewport, fractions of the screen
    bool fog = true;  // scene fog applies to this camera's view
    // A sky gradient behind the scene (top of the view to its middle); clear draws none.
    Color skyTopColor = Color::clear();
    Color skyHorizonColor = Color::clear();

    // Layer names this camera draws; empty draws all.
    const std::vector<std::string>& cullingMask() const { return cullingMask_; }
    void setCullingMask(std::vector<std::string> layers);
    bool drawsLayer(int layer);

    // Screen maths; pixels with the origin at the bottom left, as the input reports them.
    float aspect() const;
    Mat4 viewMatrix() const;  // world to eye, looking down -z
    Mat4 projectionMatrix() const;
    // What the view spans after minAspect: half its height in world units (orthographic), or the
    // tangent of half its vertical field of view (perspective).
    float halfHeight() const;
    Vec3 WorldToViewportPoint(Vec3 world) const;  // x, y in 0..1; z = distance along the view
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    // The enabled camera tagged "MainCamera" (else the first enabled camera), or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::string> cullingMask_;
    uint32_t maskBits_ = 0xffffffffu;
    bool maskResolved_ = true;
};

}  // namespace zantiro
