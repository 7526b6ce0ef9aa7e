// Rewarded videos on a desktop: a full-screen overlay on its own interface canvas (above the
// game's) with the seconds left, a progress bar and a close control, for the length of the video.
// Timing and results are those of AdServiceBase.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/AdServiceBase.h"

namespace zantiro {

class Image;
class Label;

class DesktopAdService final : public AdServiceBase {
public:
    // What the overlay says, asked for each time a video starts: in the language of that moment.
    struct Texts {
        std::string title;    // "REWARDED VIDEO"
        std::string caption;  // when the reward comes
    };
    using TextSource = std::function<Texts()>;

    DesktopAdService(Engine& engine, Options options, TextSource texts);
    ~DesktopAdService() override;

    // The overlay's root while a video shows (tests and screenshots look at it).
    SceneObject* overlay() const { return overlay_.get(); }

protected:
    void videoStarted(const std::string& unitId) override;
    void videoTick(float secondsLeft, float fractionPlayed) override;
    void videoEnded() override;

private:
    TextSource texts_;
    Ref<SceneObject> overlay_;
    Ref<Label> countdown_;
    Ref<Image> bar_;
};

}  // namespace zantiro
