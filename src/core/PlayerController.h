// The run controller: lays the road from the song's onsets (TrackBuilder.cpp), loads, analyses and
// plays the song (SongLoader.cpp), and owns the three coloured vehicles (Vehicles.cpp).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace zantiro {

class PlayerController : public Component {
public:
    static inline Event<> PlayerDied;

    // Stops every routine of the controller and announces the death.
    void Die();

    // ---- road (TrackBuilder.cpp)

    // ---- song (SongLoader.cpp)

    // ---- vehicles and colours (Vehicles.cpp)
};

}  // namespace zantiro
