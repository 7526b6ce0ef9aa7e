#include "core/ColourShape.h"

#include <cmath>

#include "core/RunPalette.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace zantiro {

namespace {

// Collectibles sit half in the road; their mark stands a little higher so that all of it shows.
constexpr float kCollectibleLift = 0.9f;
constexpr float kGateLift = 2.2f;  // a gate's marks stand above its strip

// k when `c` is k times the palette colour `p` (0 < k <= ~1), else a negative number.
float scaleOf(Color c, Color p) {
    const float k = std::max({c.r, c.g, c.b}) / std::max({p.r, p.g, p.b});
    if (!(k > 0.01f)) return -1;
    const float tol = 0.02f + 0.02f * k;
    if (std::fabs(c.r - k * p.r) > tol || std::fabs(c.g - k * p.g) > tol || std::fabs(c.b - k * p.b) > tol) return -1;
    return k;
}

// The game's colours are meant to glow into white; the colour-blind ones must keep their hue
// on screen, so they are drawn and lit less (measured on screenshots with tools/colour).
constexpr float kBaseDim = 0.6f, kGlowDim = 0.45f;

Color swapped(Color c, Color from, Color to, float dim) {
    const float k = scaleOf(c, from);
    if (k < 0) return c;
    return {to.r * k * dim, to.g * k * dim, to.b * k * dim, c.a};
}

}  // namespace

bool ColourShape::parseRole(const std::string& name, Role& out) {
    if (name == "collectible") out = Role::Collectible;
    else if (name == "gate") out = Role::Gate;
    else if (name == "vehicle") out = Role::Vehicle;
    else return false;
    return true;
}

void ColourShape::OnEnable() {
    apply(RunPalette::colourBlind());
}

void ColourShape::Update() {
    const bool on = RunPalette::colourBlind();
    if (on != applied_) apply(on);
}

void ColourShape::remember() {
    if (remembered_) return;
    remembered_ = true;
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true))
        originals_.push_back({Ref<MeshRenderer>(r), r->material().color(), r->material().emission()});
}

void ColourShape::apply(bool on) {
    remember();
    const Color from = RunPalette::colour(colour, false), to = RunPalette::colour(colour, true);
    for (const Original& o : originals_) {
        MeshRenderer* r = o.renderer.get();
        if (!r) continue;
        Material& m = r->material();
        m.setColor(on ? swapped(o.color, from, to, kBaseDim) : o.color);
        m.setEmission(on ? swapped(o.emission, from, to, kGlowDim) : o.emission);
    }
    if (role == Role::Collectible) {
        // The sphere goes see-through rather than off: its bounds still drive the road's recycling.
        if (MeshRenderer* self = GetComponent<MeshRenderer>()) {
            for (const Original& o : originals_)
                if (o.renderer.get() == self) {
                    self->material().setColor(on ? Color{0, 0, 0, 0} : o.color);
                    self->material().setEmission(on ? Color{0, 0, 0, 0} : o.emission);
                }
        }
    }
    if (on && !shape_) buildShape();
    if (SceneObject* s = shape_.get()) {
        s->SetActive(on);
        // Road items may be laid turned; their marks always stand facing the chasing camera.
        if (role != Role::Vehicle) {
            s->transform().setRotation(Quat{});
            s->transform().setPosition(transform().position() +
                                       Vec3{0, role == Role::Gate ? kGateLift : kCollectibleLift, 0});
        }
    }
    applied_ = on;
}

void ColourShape::buildShape() {
    Engine& e = engine();
    SceneObject* root = e.CreateObject("ColourShape", &gameObject().transform());
    shape_ = root->ref();
    // Size and place by role: a collectible is its shape, a gate shows it standing across the
    // road, a vehicle wears it small above the roof.
    float size = 3;
    std::vector<float> xs{0};
    float y = 0;
    Color fill = RunPalette::colour(colour, true) * kBaseDim;
    Color glow = RunPalette::colour(colour, true) * kGlowDim;
    fill.a = glow.a = 1;
    if (role == Role::Gate) {
        size = 3.2f;
        xs = {-16, 0, 16};
    } else if (role == Role::Vehicle) {
        size = 0.5f;
        y = 0.85f;
        fill = glow = Color{1, 1, 1, 1};  // white on the car's colour: the outline reads at a glance
    }
    auto piece = [&](SceneObject& parent, const char* name, MeshKind mesh, Vec3 scale, Vec3 euler) {
        SceneObject* o = e.CreateObject(name, &parent.transform());
        o->transform().setLocalRotation(Quat::euler(euler.x, euler.y, euler.z));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->size = scale;
        r->material().setColor(fill);
        r->material().setEmission(glow);
    };
    for (float x : xs) {
        SceneObject* at = e.CreateObject("Mark", &root->transform());
        at->transform().setLocalPosition({x, y, 0});
        switch (colour) {
            case 1:  // diamond: a square standing on a corner, facing the chasing camera
                piece(*at, "Diamond", MeshKind::Box, {size * 0.7f, size * 0.7f, size * 0.25f}, {0, 0, 45});
                break;
            case 2:  // ring: a torus turned to face the camera
                piece(*at, "Ring", MeshKind::Torus, {size * 1.1f, size * 1.1f, size * 1.1f}, {90, 0, 0});
                break;
            default:  // cross: two bars
                piece(*at, "Bar", MeshKind::Box, {size, size * 0.28f, size * 0.28f}, {0, 0, 0});
                piece(*at, "Post", MeshKind::Box, {size * 0.28f, size, size * 0.28f}, {0, 0, 0});
                break;
        }
    }
}

}  // namespace zantiro
