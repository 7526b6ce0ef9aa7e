// Local notifications on a desktop, which has no notification tray of ours: the scheduled ones
// are kept in <data folder>/notifications.json (rewritten atomically on every change, read back
// at start) and logged.
#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include "platform/services/NotificationService.h"
#include "platform/services/memory/MemoryNotificationService.h"

namespace zantiro {

class DesktopNotificationService final : public NotificationService {
public:
    explicit DesktopNotificationService(const std::filesystem::path& dataFolder);

    void schedule(const LocalNotification& notification) override;
    void cancelAll() override;

    const std::vector<LocalNotification>& scheduled() const { return list_.scheduled(); }
    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void save();

    std::filesystem::path file_;
    MemoryNotificationService list_;
    std::map<int, long long> dueAtUnix_;  // when each is due, for a reader of the file
};

}  // namespace zantiro
