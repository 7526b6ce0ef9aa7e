// Local notifications shown by the device after a delay, even when the game is not running.
#pragma once

#include "platform/services/LocalNotification.h"

namespace zantiro {

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;  // every notification scheduled and not yet shown
};

}  // namespace zantiro
