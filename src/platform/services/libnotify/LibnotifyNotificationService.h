// Local notifications through the desktop's notification service (org.freedesktop.Notifications
// over D-Bus, by libnotify). The desktop shows a notification at once and keeps no schedule, so
// the schedule stays in DesktopNotificationService's file and pump() shows each notification
// when it falls due while the game runs (one that fell due while it was closed shows at the next
// start). Where no notification server answers (no session bus, a headless machine), open()
// gives null with the reason, and the caller keeps the file's schedule, which delivers nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/services/NotificationService.h"
#include "platform/services/desktop/DesktopNotificationService.h"

namespace zantiro {

class LibnotifyNotificationService final : public NotificationService {
public:
    static std::unique_ptr<LibnotifyNotificationService> open(const std::filesystem::path& dataFolder,
                                                              const std::string& appName, std::string* why);
    ~LibnotifyNotificationService() override;
    LibnotifyNotificationService(const LibnotifyNotificationService&) = delete;
    LibnotifyNotificationService& operator=(const LibnotifyNotificationService&) = delete;

    void schedule(const LocalNotification& notification) override { schedule_.schedule(notification); }
    void cancelAll() override { schedule_.cancelAll(); }
    bool delivers() const override { return true; }

    // Shows every notification due at `nowUnix` (seconds since the epoch); how many were shown.
    int pump(long long nowUnix);
    static long long nowUnix();
    const std::string& serverName() const { return server_; }

private:
    explicit LibnotifyNotificationService(const std::filesystem::path& dataFolder) : schedule_(dataFolder) {}

    DesktopNotificationService schedule_;
    std::string server_;
};

}  // namespace zantiro
