/*
 * Forwards time queries and settings to the current engine, looked up anew on each call, so no
 * state is kept here. Without an engine the getters return fixed defaults and the setters do
 * nothing.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace zantiro {

// Without an engine (a unit test of a plain class) time stands still at zero.
double Time::time() { auto* e = Engine::currentOrNull(); return e ? e->time() : 0; }
float Time::deltaTime() { auto* e = Engine::currentOrNull(); return e ? e->deltaTime() : 0; }
double Time::unscaledTime() { auto* e = Engine::currentOrNull(); return e ? e->unscaledTime() : 0; }
float Time::unscaledDeltaTime() { auto* e = Engine::currentOrNull(); return e ? e->unscaledDeltaTime() : 0; }
// Falls back to the normal step rather than 0, so code that divides by it still works.
float Time::fixedDeltaTime() { auto* e = Engine::currentOrNull(); return e ? e->fixedDeltaTime() : 0.02f; }
double Time::fixedTime() { auto* e = Engine::currentOrNull(); return e ? e->fixedTime() : 0; }
float Time::timeScale() { auto* e = Engine::currentOrNull(); return e ? e->timeScale() : 1; }
// Without an engine the value is dropped, not remembered for an engine that becomes current later.
void Time::setTimeScale(float s) {
    if (auto* e = Engine::currentOrNull()) e->setTimeScale(s);
}
long long Time::frameCount() { auto* e = Engine::currentOrNull(); return e ? e->frameCount() : 0; }
int Time::targetFrameRate() { auto* e = Engine::currentOrNull(); return e ? e->targetFrameRate : -1; }
void Time::setTargetFrameRate(int fps) {
    if (auto* e = Engine::currentOrNull()) e->targetFrameRate = fps;
}

}  // namespace zantiro
