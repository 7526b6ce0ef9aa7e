// The schedule of local notifications on a desktop: kept in <data folder>/notifications.json
// (rewritten atomically on every change, read back at start) and logged. On its own it shows
// nothing (delivers() is false); the desktop notification backend (libnotify/) shows what falls
// due from it.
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
    bool delivers() const override { return false; }
    // Takes out (and stores the rest) every notification due at `nowUnix` (seconds since the epoch).
    std::vector<LocalNotification> takeDue(long long nowUnix);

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
