/*
 * Show overwrites the message and the remaining time, which Update counts down; messages are not
 * queued.
 */
#include "ui/Toast.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Label.h"

namespace zantiro {

void Toast::Show(const std::string& message) { Show(message, seconds); }

void Toast::Show(const std::string& message, float forSeconds) {
    if (Label* l = text.get()) l->setText(message);
    left_ = forSeconds;
    gameObject().SetActive(true);
}

void Toast::Update() {
    left_ -= Time::unscaledDeltaTime();
    // A time of zero or less ends it at the first Update.
    if (left_ <= 0) gameObject().SetActive(false);
}

}  // namespace zantiro
