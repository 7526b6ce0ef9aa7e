// How Rigidbody::AddForce interprets its vector. Every mode takes effect at the next physics step.
#pragma once

namespace zantiro {

enum class ForceMode {
    Force,           // mass-dependent, spread over the step: v += F / m × dt
    Acceleration,    // mass-independent, spread over the step: v += a × dt
    Impulse,         // mass-dependent, at once: v += J / m
    VelocityChange,  // mass-independent, at once: v += Δv
};

}  // namespace zantiro
