// A platform system that the frame loop drives at fixed points (input, physics, visibility,
// rendering). Systems are registered with the engine by src/app (or by a test).
#pragma once

namespace zantiro {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // First in the frame, once its times are set: clocks of our own (the mixer's sample clock)
    // move on by the frame's real time here, before anything reads them.
    virtual void advanceClock(double /*realSeconds*/) {}
    virtual void pollInput() {}                  // then input
    virtual void physicsStep(float /*dt*/) {}    // after each round of FixedUpdate
    virtual void visibility() {}                 // after LateUpdate: OnBecameVisible/Invisible
    virtual void render() {}                     // after visibility
    virtual void sceneLoaded() {}                // after a scene load has been activated
};

}  // namespace zantiro
