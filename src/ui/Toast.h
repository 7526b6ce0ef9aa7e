// A short message that shows for a moment of real time (so a paused game still sees it go) and
// hides itself: "copied", and the like. The object it sits on is shown while the message shows.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class Label;

class Toast : public Component {
public:
    Ref<Label> text;
    float seconds = 2.0f;

    void Show(const std::string& message);
    void Show(const std::string& message, float forSeconds);
    void Update() override;

private:
    float left_ = 0;
};

}  // namespace zantiro
