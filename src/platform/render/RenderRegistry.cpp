/*
 * Keeps one static list of weak references per component type and answers queries by filtering it.
 * The add and remove overloads choose the list from the pointer's static type, so renderables of
 * different classes share one.
 */
#include "platform/render/RenderRegistry.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderableComponent.h"

namespace zantiro {

namespace {

template <class T>
std::vector<Ref<T>>& list() {
    static std::vector<Ref<T>> entries;
    return entries;
}

template <class T>
void addTo(T* c) {
    auto& l = list<T>();
    // Purging here keeps destroyed components from piling up. A component already listed then
    // keeps its place instead of being added twice.
    std::erase_if(l, [](const Ref<T>& r) { return !r; });
    for (auto& r : l)
        if (r.get() == c) return;
    l.emplace_back(c);
}

template <class T>
void removeFrom(T* c) {
    std::erase_if(list<T>(), [c](const Ref<T>& r) { return !r || r.get() == c; });
}

template <class T>
std::vector<T*> liveOf(const Engine& engine) {
    std::vector<T*> out;
    for (auto& r : list<T>()) {
        T* c = r.get();
        // The lists are shared between engines, so entries of another one are left out, as are
        // components marked removed. The raw pointers are a snapshot to use while the components
        // live.
        if (c && !c->removed && &c->engine() == &engine) out.push_back(c);
    }
    return out;
}

}  // namespace

void RenderRegistry::add(Camera* c) { addTo(c); }
void RenderRegistry::remove(Camera* c) { removeFrom(c); }
void RenderRegistry::add(Light* l) { addTo(l); }
void RenderRegistry::remove(Light* l) { removeFrom(l); }
void RenderRegistry::add(RenderSettings* s) { addTo(s); }
void RenderRegistry::remove(RenderSettings* s) { removeFrom(s); }
void RenderRegistry::add(RenderableComponent* r) { addTo(r); }
void RenderRegistry::remove(RenderableComponent* r) { removeFrom(r); }

std::vector<Camera*> RenderRegistry::cameras(const Engine& engine) { return liveOf<Camera>(engine); }
std::vector<Light*> RenderRegistry::lights(const Engine& engine) { return liveOf<Light>(engine); }
std::vector<RenderableComponent*> RenderRegistry::renderables(const Engine& engine) {
    return liveOf<RenderableComponent>(engine);
}
RenderSettings* RenderRegistry::settings(const Engine& engine) {
    auto all = liveOf<RenderSettings>(engine);
    return all.empty() ? nullptr : all.front();
}

}  // namespace zantiro
