// Rewarded videos played on this machine, as the settings say: the code the desktop and headless
// ad backends share. A video runs for `videoSeconds` of real time (the game may be paused while it
// shows) and ends by the behaviour:
//   Available    the whole video plays: rewarded, then Finished
//   Unavailable  never ready
//   Skipped      the video plays and ends without its reward (Skipped)
//   Failed       the video cannot play: Failed at the next frame, nothing is shown
// Closing a video before its end (close()) is Skipped. The backend is an engine system: results
// are delivered at the start of a frame, on the main thread.
#pragma once

#include <string>

#include "platform/engine/EngineSystem.h"
#include "platform/services/AdService.h"

namespace zantiro {

class Engine;
class Settings;

enum class AdBehaviour { Available, Unavailable, Skipped, Failed };

// "available", "unavailable", "skipped", "failed"; false for anything else.
bool parseAdBehaviour(const std::string& text, AdBehaviour& out);
const char* adBehaviourName(AdBehaviour b);

class AdServiceBase : public AdService, public EngineSystem {
public:
    struct Options {
        AdBehaviour behaviour = AdBehaviour::Available;
        float videoSeconds = 3;
        // true: a video is ready only after load() and until it is shown (the secondary service);
        // false: the service keeps a video ready by itself (the primary service).
        bool loadsOnDemand = false;
    };
    // `behaviourKey` names the settings value ("adPrimaryBehaviour"); "adVideoSeconds" the length.
    // An unknown behaviour is reported and read as "available".
    static Options optionsFromSettings(const Settings& settings, const std::string& behaviourKey, bool loadsOnDemand);

    // Registers itself with the engine as a system; leaves it when destroyed.
    AdServiceBase(Engine& engine, Options options);
    ~AdServiceBase() override;

    void initialize(const std::string& appId, bool testMode) override;
    void load(const std::string& unitId) override;
    bool isReady(const std::string& unitId) const override;
    bool show(const std::string& unitId, FinishHandler onFinish = {}) override;
    bool isShowing() const override { return showing_; }

    AdBehaviour behaviour() const { return options_.behaviour; }
    void setBehaviour(AdBehaviour b) { options_.behaviour = b; }
    const Options& options() const { return options_; }
    bool testMode() const { return testMode_; }
    const std::string& appId() const { return appId_; }
    // The viewer closes the video being shown: Skipped, unless it had already played to its end.
    void close();
    float secondsLeft() const;
    int loadCount() const { return loadCount_; }
    int shownCount() const { return shownCount_; }

    void pollInput() override;

protected:
    // What the viewer sees; the headless backend shows nothing.
    virtual void videoStarted(const std::string& /*unitId*/) {}
    virtual void videoTick(float /*secondsLeft*/, float /*fractionPlayed*/) {}
    virtual void videoEnded() {}

    Engine& engine_;

private:
    void finish(AdResult result, bool reward);

    Options options_;
    std::string appId_;
    bool testMode_ = false;
    bool loaded_ = false;
    bool showing_ = false;
    bool failPending_ = false;
    double endsAt_ = 0;
    FinishHandler onFinish_;
    int loadCount_ = 0;
    int shownCount_ = 0;
};

}  // namespace zantiro
