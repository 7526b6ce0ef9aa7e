// A rewarded-video ad service. The game uses two of them: the primary one, asked first through a
// placement id and answering with a finish callback, and the secondary one, whose "rewarded" and
// "closed" events the game listens to and which needs a load() before each video.
//
// Contract: show() on a ready video returns true and the video runs over later frames; when it is
// over the service raises, on the main thread and in this order, `rewarded` (only when the viewer
// earned the reward), the finish callback given to show(), then `closed`. show() when nothing is
// ready returns false and nothing is raised. One video at a time.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Event.h"

namespace zantiro {

enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* adResultName(AdResult r);

class AdService {
public:
    using FinishHandler = std::function<void(AdResult)>;

    virtual ~AdService() = default;

    // Once per app run: the service's game or app id; test mode shows test videos.
    virtual void initialize(const std::string& appId, bool testMode) = 0;
    bool initialized() const { return initialized_; }
    // Prepares the next video of a unit (a service that prepares its own videos ignores it).
    virtual void load(const std::string& unitId) = 0;
    // A video of this placement or unit can be shown now.
    virtual bool isReady(const std::string& unitId) const = 0;
    virtual bool show(const std::string& unitId, FinishHandler onFinish = {}) = 0;
    virtual bool isShowing() const = 0;

    Event<> rewarded;
    Event<AdResult> closed;

protected:
    bool initialized_ = false;
};

}  // namespace zantiro
