// One road look of the road carousel: carried by each display model in `RoadManager.roads`.
#pragma once

#include "selection/ShopItem.h"

namespace zantiro {

class Road : public ShopItem {
public:
    int roadSequenceNumber = 0;  // index in RoadManager.roads, written by the carousel
    std::string roadName;

    int& sequenceNumber() override { return roadSequenceNumber; }
    std::string& displayName() override { return roadName; }
};

}  // namespace zantiro
