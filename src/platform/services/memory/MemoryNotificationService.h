// Notifications kept in memory: the headless backend, and what tests inspect.
#pragma once

#include <vector>

#include "platform/services/NotificationService.h"

namespace zantiro {

class MemoryNotificationService final : public NotificationService {
public:
    void schedule(const LocalNotification& notification) override;
    void cancelAll() override { scheduled_.clear(); }
    bool delivers() const override { return delivers_; }
    void setDelivers(bool d) { delivers_ = d; }

    const std::vector<LocalNotification>& scheduled() const { return scheduled_; }

private:
    std::vector<LocalNotification> scheduled_;
    bool delivers_ = true;
};

}  // namespace zantiro
