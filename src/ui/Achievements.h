// The player's achievements, kept on this machine: a fixed set of goals, each read from what the
// preference store already holds (finished levels, stars, coins) or from a counter of its own
// (the longest streak, garage purchases). One that is reached is stored under "Achievement" +
// its id (1 = earned, never taken back) and announced by the toast, one at a time. The scene's
// component looks every half second, and at once when a run's streak reaches a goal.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "ui/BoardView.h"

namespace zantiro {

class PreferenceStore;
class Toast;

class Achievements : public Component {
public:
    static inline const std::string kBestStreakKey = "BestStreak";       // the longest streak of any run

    struct Goal {
        const char* id;       // stored as "Achievement" + id
        const char* nameKey;  // text keys of its name and of what it asks
        const char* textKey;
        int target;           // reached when the progress is at least this
        const char* typeKey = nullptr;  // the level type its text names ({2}), if any
    };
    struct State {
        const Goal* goal;
        int progress;  // capped at the target
        bool earned;   // stored as earned (it stays so when the progress falls, as coins do)
    };

    static const std::vector<Goal>& goals();
    static std::string storedKey(const Goal& g) { return "Achievement" + std::string(g.id); }
    // Every goal's state; `levels` is the number of built-in levels.
    static std::vector<State> states(PreferenceStore& prefs, int levels);
    // Stores the goals reached but not yet stored (in one transaction) and returns them.
    static std::vector<const Goal*> earnNew(PreferenceStore& prefs, int levels);
    // The achievements screen: name, what it asks and the progress, those not yet earned dimmed.
    static BoardTable table(PreferenceStore& prefs, int levels);

    Ref<Toast> toast;
    float checkSeconds = 0.5f;  // real time between looks

    void Update() override;

private:
    void check();
    int streak_ = 0;  // the longest streak seen in this scene life, not yet stored
    float untilCheck_ = 0;
    std::deque<std::string> announce_;
};

}  // namespace zantiro
