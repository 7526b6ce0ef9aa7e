// A platform system that the frame loop drives at fixed points (input, physics, visibility,
// rendering). Systems are registered with the engine by src/app (or by a test).
#pragma once

namespace zantiro {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void pollInput() {}                  // first in the frame
    virtual void physicsStep(float /*dt*/) {}    // after each round of FixedUpdate
    virtual void visibility() {}                 // after LateUpdate: OnBecameVisible/Invisible
    virtual void render() {}                     // after visibility
    virtual void sceneLoaded() {}                // after a scene load has been activated
};

}  // namespace zantiro
