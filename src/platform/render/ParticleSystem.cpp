/*
 * Simulates particles and turns them into quads for the renderer. Awake seeds the private random
 * stream before Play can emit; LateUpdate then drives simulate, which ages and moves live
 * particles, drops expired ones and emits new ones. Particles are stored in world or emitter space
 * according to worldSpace, and worldBounds and collect convert local ones on demand.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace zantiro {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;
}  // namespace

// Gives a value in [0, 1): the top 24 bits of the wrapped product divided by 2^24, which a float
// holds exactly. The state must not be zero, or it would stay zero.
float ParticleSystem::random01() {
    // xorshift64*: small, fast and ours, so the engine's stream stays untouched.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Awake() {
    if (!seeded_) {
        // The shifted seed stays below bit 48 while the constant has bits above it, so the xor
        // cannot give zero.
        rng_ = (static_cast<uint64_t>(Random::Range(1, 0x7fffffff)) << 17) ^ 0x2545f4914f6cdd1dull;
        seeded_ = true;
    }
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (!playing_) {
        playing_ = true;
        playTime_ = 0;
        emitDebt_ = 0;
    }
    // Runs on each call, so Play on a playing system adds a burst without restarting its clock.
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    Mat4 toWorld = t.localToWorld();
    Quat rot = t.rotation();
    // Particles beyond maxParticles are dropped, not saved for later.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) emitOne(toWorld, rot);
}

void ParticleSystem::emitOne(const Mat4& toWorld, Quat rotation) {
    Vec3 pos, dir;
    switch (shape) {
        case ParticleShape::Cone: {
            // The square root spreads starting points evenly over the disc; a plain random radius
            // would crowd the centre.
            float a = 2 * kPi * random01(), r = radius * std::sqrt(random01());
            pos = {r * std::cos(a), r * std::sin(a), 0};
            float cosMax = std::cos(angle * kDeg2Rad);
            // An even draw of the cosine covers the cone evenly: at 25 degrees cosMax is about
            // 0.906, so a draw of 0.5 gives c = 0.953, some 17.6 degrees off the axis.
            float c = 1 - random01() * (1 - cosMax), s = std::sqrt(std::max(0.0f, 1 - c * c));
            float phi = 2 * kPi * random01();
            dir = {s * std::cos(phi), s * std::sin(phi), c};
            break;
        }
        case ParticleShape::Sphere: {
            float z = random01() * 2 - 1, phi = 2 * kPi * random01(), s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {s * std::cos(phi), s * std::sin(phi), z};
            // The cube root evens out the density over the ball's volume.
            pos = dir * (radius * std::cbrt(random01()));
            break;
        }
        case ParticleShape::Box:
            pos = {(random01() - 0.5f) * boxSize.x, (random01() - 0.5f) * boxSize.y, (random01() - 0.5f) * boxSize.z};
            dir = {0, 0, 1};
            break;
    }
    Particle p;
    if (worldSpace) {
        p.position = toWorld.transformPoint(pos);
        p.velocity = rotation * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.age = 0;
    // Keeps collect from dividing by zero in age / life.
    p.life = lifetime > 0 ? lifetime : 0.001f;
    particles_.push_back(p);
}

void ParticleSystem::LateUpdate() { simulate(Time::deltaTime()); }

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        if (gravity != 0) {
            Vec3 g{0, -kGravity * gravity * dt, 0};
            // Local-space particles fall along the world's down, seen from the emitter.
            p.velocity += worldSpace ? g : transform().rotation().inverse() * g;
        }
        p.position += p.velocity * dt;
    }
    // Done before emission, so expired particles make room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (!playing_) return;
    playTime_ += dt;
    if (!looping && playTime_ >= duration) {
        playing_ = false;
        return;
    }
    // Carries the fraction between steps: rate 10 at dt 0.016 adds 0.16, so the seventh step
    // reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    if (n > 0) {
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
}

float ParticleSystem::sizeAt(float t) const {
    if (sizeOverLife.empty()) return startSize;
    if (sizeOverLife.size() == 1) return startSize * sizeOverLife[0];
    float x = clampf(t, 0, 1) * static_cast<float>(sizeOverLife.size() - 1);
    // With multipliers {1, 2, 0} and t = 0.75, x is 1.5 and i is 1, giving a factor of 1. The
    // limit lets t = 1 land on the last entry without reading past it.
    size_t i = std::min(static_cast<size_t>(x), sizeOverLife.size() - 2);
    return startSize * lerpf(sizeOverLife[i], sizeOverLife[i + 1], x - static_cast<float>(i));
}

Bounds ParticleSystem::worldBounds() const {
    const Transform& t = transform();
    Vec3 origin = t.position();
    float reach = std::max(radius, startSize);
    Bounds b = Bounds::around(origin, {reach, reach, reach});
    if (particles_.empty()) return b;
    Mat4 toWorld = t.localToWorld();
    float pad = startSize;
    for (float m : sizeOverLife) pad = std::max(pad, startSize * m);
    pad *= 0.5f;
    for (const Particle& p : particles_) {
        Vec3 w = worldSpace ? p.position : toWorld.transformPoint(p.position);
        b.encapsulate(w - Vec3{pad, pad, pad});
        b.encapsulate(w + Vec3{pad, pad, pad});
    }
    return b;
}

void ParticleSystem::collect(std::vector<ParticleQuad>& out) const {
    Mat4 toWorld = transform().localToWorld();
    for (const Particle& p : particles_) {
        float t = p.age / p.life;
        Color c = startColor;
        if (fadeOut) c.a *= 1 - t;
        out.push_back({worldSpace ? p.position : toWorld.transformPoint(p.position), sizeAt(t), c});
    }
}

}  // namespace zantiro
