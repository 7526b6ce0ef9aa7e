// Picks a level and a level type the way a person does, by taps on what is shown: the daily
// reward is claimed (or, for a player who chooses the rest, put aside for them), home PLAY opens the level list, the list is dragged until the level's item
// shows, its PLAY opens the level types, and the type's slot is tapped (a video or the coin price
// opens a locked one first). Used by the autopilot and by --level/--type.
#pragma once

#include <string>

namespace zantiro {

class Engine;
class Tapper;

class LevelChooser {
public:
    // `pickType` false: stop on the level's level-type panel and leave the daily reward unclaimed
    // (a player in a window chooses those).
    LevelChooser(Engine& engine, Tapper& tapper, int level, int type, bool pickType);

    enum class Result { Working, OnLevelTypes, Started, Failed };
    // After each frame: the next tap, when the last one has been taken.
    Result step();
    const std::string& error() const { return error_; }

private:
    bool tapPath(const std::string& path);
    void drag();

    Engine& engine_;
    Tapper& tapper_;
    int level_, type_;
    bool pickType_;
    double waitUntil_ = 0;  // real time: the last tap's effect shows before the next
    bool typeTapped_ = false;
    int dragFrame_ = -1;    // a drag of the list in progress: its frame count
    float dragDir_ = 1;
    int drags_ = 0;
    std::string error_;
};

}  // namespace zantiro
