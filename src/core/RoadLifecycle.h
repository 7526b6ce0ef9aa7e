// What every road-object behaviour (tile recycling, item removal) shares: the guard that keeps
// them quiet while the scene loads or unloads and after the run is over, and the removal of an
// item, which always asks the track builder for exactly one further entry.
#pragma once

namespace zantiro {

class PlayerController;
class SceneObject;

class RoadLifecycle {
public:
    // The run controller when road objects may act: a game manager exists, it has its run
    // controller, and the state is not GameOver. Null otherwise.
    static PlayerController* activeController();

    // The player's z: the run controller's z, which the vehicle keeps at its own position.
    static float playerZ(const PlayerController& controller);

    // Asks the track builder for the one further entry an item stands for, unless the item has
    // asked already. A colour gate asks when the vehicle passes it and stays on the road; when
    // it is removed later it must not ask again, or the window grows by one entry per gate.
    // Objects the track builder did not place always ask.
    static void requestEntry(PlayerController& controller, SceneObject& item);

    // Logs `item_removed`, removes the item at the end of the frame and requests its entry. An
    // item already on its way out is left alone.
    static void removeItem(PlayerController& controller, SceneObject& item, const char* reason);
};

}  // namespace zantiro
