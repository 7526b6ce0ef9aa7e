/*
 * Adds a notification to the list or overwrites the one with the same id, so an id occurs at most
 * once.
 */
#include "platform/services/memory/MemoryNotificationService.h"

#include <algorithm>

namespace zantiro {

void MemoryNotificationService::schedule(const LocalNotification& notification) {
    auto same = std::find_if(scheduled_.begin(), scheduled_.end(),
                             [&](const LocalNotification& n) { return n.id == notification.id; });
    // Overwriting in place keeps the earlier entry's position in the list.
    if (same != scheduled_.end()) {
        *same = notification;
    } else {
        scheduled_.push_back(notification);
    }
}

}  // namespace zantiro
