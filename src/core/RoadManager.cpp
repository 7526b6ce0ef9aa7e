/*
 * Keeps the chosen road index in the preferences and checks it against a list's size on request.
 */
#include "core/RoadManager.h"

#include "core/Platform.h"

namespace zantiro {

int RoadManager::CurrentRoadIndex() { return Prefs().GetInt(CURRENT_ROAD_KEY, 0); }

void RoadManager::setCurrentRoadIndex(int index) {
    Prefs().SetInt(CURRENT_ROAD_KEY, index);
    Prefs().Save();
}

int RoadManager::usableRoadIndex(size_t count) {
    const int stored = CurrentRoadIndex();
    // With count 3, a stored 2 stays, while 3 or -1 gives 0.
    return stored >= 0 && static_cast<size_t>(stored) < count ? stored : 0;
}

}  // namespace zantiro
