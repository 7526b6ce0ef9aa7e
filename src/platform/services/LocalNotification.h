// One local notification, as handed to the notification service.
#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace zantiro {

// The service's small-icon set, in its fixed order.
enum class NotificationIcon { Bell, Clock, Event, Heart, Message, Star };

struct LocalNotification {
    int id = 0;  // scheduling an id again replaces the earlier notification
    int delaySeconds = 0;
    std::string title;
    std::string message;
    std::string ticker;
    bool sound = false;
    bool vibrate = false;
    bool light = false;
    NotificationIcon smallIcon = NotificationIcon::Bell;
    Color smallIconColor;
    std::string largeIcon;

    bool operator==(const LocalNotification&) const = default;
};

}  // namespace zantiro
