// A particle system: camera-facing soft quads emitted from a cone, sphere or box, simulated on
// game time in LateUpdate (frozen while the time scale is 0). Its random stream is seeded once
// from the engine's Random when it wakes, so a seeded run repeats and particles never shift the
// game's own random numbers. Cone and box emit along the object's forward (+z) axis.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderableComponent.h"

namespace zantiro {

enum class ParticleShape : int { Cone = 0, Sphere = 1, Box = 2 };

class ParticleSystem : public RenderableComponent {
public:
    Color startColor = Color::white();
    float emissionRate = 10;  // particles per second while playing
    float lifetime = 1;       // seconds
    float startSize = 0.5f;   // world units
    std::vector<float> sizeOverLife;  // size multipliers spread evenly over the life; empty = 1
    float speed = 5;                  // units per second
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;      // cone half-angle, degrees
    float radius = 0.5f;   // cone base and sphere radius
    Vec3 boxSize{1, 1, 1};
    bool additive = true;  // adds light (and glows); otherwise alpha-blended
    bool fadeOut = true;   // alpha falls to 0 over the life
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;    // emission time of a non-looping system
    int burstCount = 0;    // emitted at once by Play
    int maxParticles = 1000;
    float gravity = 0;     // multiple of 9.81 units/s^2 downwards
    bool worldSpace = true;  // particles stay where they were emitted when the system moves

    void Play();
    void Stop(bool clear = false);  // stops emitting; live particles run out unless cleared
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void LateUpdate() override;
    void simulate(float dt);
    Bounds worldBounds() const override;
    void collect(std::vector<ParticleQuad>& out) const;

private:
    struct Particle {
        Vec3 position, velocity;  // world or local, per worldSpace
        float age, life;
    };
    float random01();
    void emitOne(const Mat4& toWorld, Quat rotation);
    float sizeAt(float t) const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool seeded_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0x9e3779b97f4a7c15ull;
};

}  // namespace zantiro
