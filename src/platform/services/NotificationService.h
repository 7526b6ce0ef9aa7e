// Local notifications shown by the device after a delay, even when the game is not running.
#pragma once

#include "platform/services/LocalNotification.h"

namespace zantiro {

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;  // every notification scheduled and not yet shown
    // Whether a scheduled notification reaches the player on this machine; where it cannot, the
    // game offers no reminder (its control is hidden).
    virtual bool delivers() const = 0;
};

}  // namespace zantiro
