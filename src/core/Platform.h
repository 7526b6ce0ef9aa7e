// Short ways for game code to reach the platform services of the running engine.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/files/Settings.h"
#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

inline PreferenceStore& Prefs() { return *Engine::current().services().prefs; }
inline const Settings& GameSettings() { return *Engine::current().services().settings; }

}  // namespace zantiro
