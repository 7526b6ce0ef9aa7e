// The live cameras, lights, render settings and renderables, kept by the components themselves
// (added when enabled, dropped when disabled or destroyed) so the RenderSystem never walks
// every object of the scene. Entries are weak: a destroyed component drops out on its own.
#pragma once

#include <vector>

#include "platform/engine/Ref.h"

namespace zantiro {

class Camera;
class Light;
class RenderSettings;
class RenderableComponent;
class Engine;

class RenderRegistry {
public:
    static void add(Camera* c);
    static void remove(Camera* c);
    static void add(Light* l);
    static void remove(Light* l);
    static void add(RenderSettings* s);
    static void remove(RenderSettings* s);
    static void add(RenderableComponent* r);
    static void remove(RenderableComponent* r);

    // Live entries belonging to `engine`, in the order they were enabled.
    static std::vector<Camera*> cameras(const Engine& engine);
    static std::vector<Light*> lights(const Engine& engine);
    static RenderSettings* settings(const Engine& engine);  // the first enabled one, or null
    static std::vector<RenderableComponent*> renderables(const Engine& engine);
};

}  // namespace zantiro
