/*
 * Checks that scheduled desktop notifications are kept in a JSON file in a given folder and read
 * back by the next service on that folder. Each test has its own temporary folder, and a restart
 * is played by constructing a second service on the same path. A helper fills in a complete
 * notification, so comparing whole objects after a reread covers the fields it sets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/desktop/DesktopNotificationService.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

LocalNotification dailyBonus(int id) {
    LocalNotification n;
    n.id = id;
    n.delaySeconds = 86400;
    n.title = "Zantiro";
    n.message = "Claim your daily bonus.";
    n.ticker = "Ticker";
    n.sound = true;
    n.vibrate = true;
    n.light = false;
    n.smallIcon = NotificationIcon::Star;
    n.smallIconColor = Color(0, 0.5f, 0, 1);
    n.largeIcon = "app_icon";
    return n;
}

TEST(DesktopNotificationService, ScheduledNotificationsSurviveARestart) {
    test::TempDir dir;
    LocalNotification other = dailyBonus(7);
    other.smallIcon = NotificationIcon::Bell;
    other.light = true;
    other.message = "quote \" and caf\xc3\xa9";
    {
        DesktopNotificationService s(dir.path());
        // One below the largest 32-bit int: a big id must come through the JSON unchanged.
        s.schedule(dailyBonus(2147483646));
        s.schedule(other);
        LocalNotification again = dailyBonus(2147483646);
        again.delaySeconds = 60;
        s.schedule(again);  // the same id replaces the earlier one
    }
    LocalNotification replaced = dailyBonus(2147483646);
    replaced.delaySeconds = 60;

    DesktopNotificationService reread(dir.path());
    // The replacement keeps the first place instead of moving behind the other entry.
    EXPECT_EQ(reread.scheduled(), (std::vector<LocalNotification>{replaced, other}));

    const nlohmann::json doc = nlohmann::json::parse(std::ifstream(dir / "notifications.json"));
    // Stops the test on a wrong size, because indexing a const json array past its end is
    // undefined.
    ASSERT_EQ(doc.at("notifications").size(), 2u);
    EXPECT_EQ(doc["notifications"][0]["smallIcon"], "Star");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";

    reread.cancelAll();
    // A new instance knows only what is on disk, so cancelAll must have saved the empty list as
    // well.
    EXPECT_TRUE(DesktopNotificationService(dir.path()).scheduled().empty());
}

TEST(DesktopNotificationService, AnUnreadableFileIsMovedAsideNotLost) {
    test::TempDir dir;
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the service reads it.
    std::ofstream(dir / "notifications.json") << "{\"notifications\": [ {\"id\": ";
    testing::internal::CaptureStderr();
    DesktopNotificationService s(dir.path());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.scheduled().empty());
    EXPECT_NE(err.find("notifications.json.corrupt-"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "notifications.json"));

    s.schedule(dailyBonus(1));
    EXPECT_EQ(DesktopNotificationService(dir.path()).scheduled().size(), 1u);
}

}  // namespace
}  // namespace zantiro
