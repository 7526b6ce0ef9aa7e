// What every road-object behaviour (tile recycling, item removal) shares: the guard that keeps
// them quiet while the scene loads or unloads and after the run is over, and the removal of an
// item. Removal places nothing: the run places ahead of the vehicle on its own.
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

    // Logs `item_removed` and removes the item at the end of the frame. An item already on its
    // way out is left alone.
    static void removeItem(SceneObject& item, const char* reason);
};

}  // namespace zantiro
