/*
 * Simulates rewarded videos with a clock and a configured behaviour. show() claims the single
 * video slot and sets the end time, pollInput() advances the video on each call, and every ending
 * goes through finish(), which clears the state before it tells the listeners. showing_ marks the
 * slot as taken, while failPending_ marks a video that was accepted but will only report failure.
 */
#include "platform/services/AdServiceBase.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/Settings.h"

namespace zantiro {

const char* adResultName(AdResult r) {
    switch (r) {
        case AdResult::Failed: return "Failed";
        case AdResult::Skipped: return "Skipped";
        case AdResult::Finished: return "Finished";
    }
    return "?";
}

// The match is exact, including case. On failure `out` is left untouched, which
// optionsFromSettings relies on to keep its default.
bool parseAdBehaviour(const std::string& text, AdBehaviour& out) {
    static const std::pair<const char*, AdBehaviour> names[] = {{"available", AdBehaviour::Available},
                                                                {"unavailable", AdBehaviour::Unavailable},
                                                                {"skipped", AdBehaviour::Skipped},
                                                                {"failed", AdBehaviour::Failed}};
    for (auto& [name, b] : names)
        if (text == name) {
            out = b;
            return true;
        }
    return false;
}

const char* adBehaviourName(AdBehaviour b) {
    switch (b) {
        case AdBehaviour::Available: return "available";
        case AdBehaviour::Unavailable: return "unavailable";
        case AdBehaviour::Skipped: return "skipped";
        case AdBehaviour::Failed: return "failed";
    }
    return "?";
}

AdServiceBase::Options AdServiceBase::optionsFromSettings(const Settings& settings, const std::string& behaviourKey,
                                                          bool loadsOnDemand) {
    Options o;
    o.loadsOnDemand = loadsOnDemand;
    const std::string text = settings.getString(behaviourKey);
    if (!text.empty() && !parseAdBehaviour(text, o.behaviour)) {
        Log::warning("settings: \"" + behaviourKey + "\" is \"" + text +
                     "\"; expected available, unavailable, skipped or failed; using available");
    }
    // A value that is negative or not a number leaves the default length in place; 0 is accepted
    // and makes the video end at the first poll.
    const nlohmann::json& secs = settings.value("adVideoSeconds");
    if (secs.is_number() && secs.get<double>() >= 0) o.videoSeconds = secs.get<float>();
    return o;
}

// The destructor uses the engine again to deregister, so the engine must outlive this object.
AdServiceBase::AdServiceBase(Engine& engine, Options options) : engine_(engine), options_(options) {
    engine_.addSystem(this);
}

AdServiceBase::~AdServiceBase() { engine_.removeSystem(this); }

void AdServiceBase::initialize(const std::string& appId, bool testMode) {
    appId_ = appId;
    testMode_ = testMode;
    initialized_ = true;
}

// The unit id plays no part: one loaded_ flag serves all units. The call is counted even when the
// behaviour prevents a video from loading.
void AdServiceBase::load(const std::string& /*unitId*/) {
    ++loadCount_;
    if (options_.behaviour != AdBehaviour::Unavailable) loaded_ = true;
}

bool AdServiceBase::isReady(const std::string& /*unitId*/) const {
    // The behaviour is looked at on each call, so switching to Unavailable also hides a video that
    // is already loaded.
    if (showing_ || options_.behaviour == AdBehaviour::Unavailable) return false;
    return !options_.loadsOnDemand || loaded_;
}

bool AdServiceBase::show(const std::string& unitId, FinishHandler onFinish) {
    if (!isReady(unitId)) return false;
    loaded_ = false;  // a shown video is used up
    showing_ = true;
    ++shownCount_;
    onFinish_ = std::move(onFinish);
    // The failure is left for the next pollInput(), so the caller gets its true before the finish
    // callback runs. No end time is set and videoStarted() is not called.
    if (options_.behaviour == AdBehaviour::Failed) {
        failPending_ = true;
        return true;
    }
    endsAt_ = engine_.unscaledTime() + options_.videoSeconds;
    videoStarted(unitId);
    // Gives the display its opening state at once, without waiting for the first poll.
    videoTick(options_.videoSeconds, 0);
    return true;
}

float AdServiceBase::secondsLeft() const {
    if (!showing_) return 0;
    return static_cast<float>(std::max(0.0, endsAt_ - engine_.unscaledTime()));
}

void AdServiceBase::close() {
    // A pending failure cannot be closed; it still has to be reported as Failed by pollInput().
    if (!showing_ || failPending_) return;
    if (secondsLeft() <= 0) {
        pollInput();  // played to its end: it counts as watched
        return;
    }
    finish(AdResult::Skipped, false);
}

void AdServiceBase::pollInput() {
    if (!showing_) return;
    if (failPending_) {
        finish(AdResult::Failed, false);
        return;
    }
    // With 0.75 s left of a 3 s video, the fraction played passed on is 0.75.
    const float left = secondsLeft();
    if (left > 0) {
        const float len = options_.videoSeconds;
        videoTick(left, len > 0 ? 1 - left / len : 1);
        return;
    }
    if (options_.behaviour == AdBehaviour::Skipped) finish(AdResult::Skipped, false);
    else finish(AdResult::Finished, true);
}

void AdServiceBase::finish(AdResult result, bool reward) {
    // Read before the flag is cleared, so that videoEnded() is called only for a video that had
    // its videoStarted().
    const bool shown = !failPending_;
    showing_ = false;
    failPending_ = false;
    // Emptying the member before the call lets the callback start another video, whose own handler
    // is then stored without being overwritten here.
    FinishHandler cb = std::exchange(onFinish_, {});
    if (shown) videoEnded();
    // The handlers may show the next video at once; our state is already clear.
    if (reward) rewarded();
    if (cb) cb(result);
    closed(result);
}

}  // namespace zantiro
