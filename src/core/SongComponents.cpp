/*
 * Adds both rhythm classes to the component registry, each under a string equal to its class name.
 */
#include "core/SongComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/rhythm/RhythmAnalyzer.h"
#include "platform/rhythm/RhythmPlayer.h"

namespace zantiro {

void registerSongComponents(ComponentRegistry& r) {
    r.add<RhythmAnalyzer>("RhythmAnalyzer");
    r.add<RhythmPlayer>("RhythmPlayer");
}

}  // namespace zantiro
