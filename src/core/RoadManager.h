// The road looks on offer (display models, each with a `Road`) and the chosen one, stored under
// "KESTO_CURRENT_ROAD". One per process: the first instance wins and survives scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Template.h"

namespace zantiro {

class RoadManager : public Component, public FirstWins<RoadManager> {
public:
    static inline const std::string CURRENT_ROAD_KEY = "KESTO_CURRENT_ROAD";

    std::vector<Template> roads;

    // The stored index as it stands (default 0); setting it stores and saves at once.
    static int CurrentRoadIndex();
    static void setCurrentRoadIndex(int index);
    // The stored index when it names one of `count` entries, else 0: a value stored by an older
    // version with more roads must not leave the run without a road.
    static int usableRoadIndex(size_t count);

    void Awake() override { claimInstance(); }
};

}  // namespace zantiro
