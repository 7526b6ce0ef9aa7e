/*
 * Exercises the reminder schedule at two levels: the store that keeps it in notifications.json
 * inside a given directory, and the libnotify backend that sends what falls due to a desktop's
 * server. The tests pass state through that directory: one service writes, then a second one
 * opened on the same path shows what really reached the disk. Time is handed in as a Unix second,
 * so a reminder falls due without waiting. The libnotify tests also depend on the process
 * environment, which decides whether a session bus can be found.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/desktop/DesktopNotificationService.h"
#include "platform/services/libnotify/LibnotifyNotificationService.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

// The delay of 86400 seconds is one day, so a reminder from here is not due at nowUnix() + 1
// unless a test lowers its delay.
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
    // An embedded quote needs escaping in JSON and the two last bytes are one UTF-8 character;
    // both have to come back unchanged.
    other.message = "quote \" and caf\xc3\xa9";
    {
        // The scope ends the first service before the next one opens the directory, as a restart
        // would.
        DesktopNotificationService s(dir.path());
        s.schedule(dailyBonus(2147483646));
        s.schedule(other);
        LocalNotification again = dailyBonus(2147483646);
        again.delaySeconds = 60;
        s.schedule(again);  // the same id replaces the earlier one
    }
    LocalNotification replaced = dailyBonus(2147483646);
    replaced.delaySeconds = 60;

    DesktopNotificationService reread(dir.path());
    // Order counts too: the replaced reminder stays first although its id is far larger than 7, so
    // the list is not sorted by id.
    EXPECT_EQ(reread.scheduled(), (std::vector<LocalNotification>{replaced, other}));

    const nlohmann::json doc = nlohmann::json::parse(std::ifstream(dir / "notifications.json"));
    ASSERT_EQ(doc.at("notifications").size(), 2u);
    EXPECT_EQ(doc["notifications"][0]["smallIcon"], "Star");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";

    reread.cancelAll();
    EXPECT_TRUE(DesktopNotificationService(dir.path()).scheduled().empty());
}

TEST(DesktopNotificationService, AnUnreadableFileIsMovedAsideNotLost) {
    test::TempDir dir;
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the service reads it.
    std::ofstream(dir / "notifications.json") << "{\"notifications\": [ {\"id\": ";
    // Capturing has to begin before the constructor, because loading the file is what prints the
    // message.
    testing::internal::CaptureStderr();
    DesktopNotificationService s(dir.path());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.scheduled().empty());
    EXPECT_NE(err.find("notifications.json.corrupt-"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "notifications.json"));

    s.schedule(dailyBonus(1));
    EXPECT_EQ(DesktopNotificationService(dir.path()).scheduled().size(), 1u);
}

// What falls due is taken out of the schedule (and the file), the rest stays.
TEST(DesktopNotificationService, WhatFallsDueIsTakenOutAndTheRestKept) {
    test::TempDir dir;
    DesktopNotificationService s(dir.path());
    LocalNotification now = dailyBonus(1), later = dailyBonus(2);
    now.delaySeconds = 0;
    s.schedule(now);
    s.schedule(later);
    EXPECT_FALSE(s.delivers()) << "a file shows nothing by itself";
    // Read after both calls, so the reminder with delay 0 is due by t + 1 while the other has
    // about a day left.
    const long long t = LibnotifyNotificationService::nowUnix();
    const auto due = s.takeDue(t + 1);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].id, 1);
    EXPECT_TRUE(s.takeDue(t + 1).empty()) << "shown once";
    // Opened while the first service still lives, so the file must have been updated by takeDue
    // itself and not on destruction.
    DesktopNotificationService again(dir.path());
    ASSERT_EQ(again.scheduled().size(), 1u);
    EXPECT_EQ(again.scheduled()[0].id, 2);
}

// Without a session bus the desktop backend is not there (and starts no bus of its own).
TEST(LibnotifyNotifications, WithoutASessionBusThereIsNone) {
    test::TempDir dir;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Copied now because changing the environment may invalidate the pointers from getenv;
    // afterwards those serve only as "was it set" flags.
    const std::string keepBus = bus ? bus : "", keepRuntime = runtime ? runtime : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // D-Bus clients may fall back to a socket named bus in this directory, so it points to an
    // empty one.
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    std::string why;
    EXPECT_EQ(LibnotifyNotificationService::open(dir.path(), "Zantiro", &why), nullptr);
    EXPECT_EQ(why, "no D-Bus session bus");
    if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", keepBus.c_str(), 1);
    if (runtime) setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
}

// Through a notification server on the session bus (a fake one: ctest runs this under
// dbus-run-session beside tests/support/fake_notifications.py): a reminder that falls due is
// sent with its title and text, once, and one not yet due stays scheduled.
TEST(LibnotifyNotifications, ADueReminderReachesTheDesktopsServer) {
    const char* log = std::getenv("ZANTIRO_FAKE_NOTIFY_LOG");
    if (!log) GTEST_SKIP() << "needs a session bus with a notification server (ctest's libnotify test has one)";
    test::TempDir dir;
    std::string why;
    auto n = LibnotifyNotificationService::open(dir.path(), "Zantiro", &why);
    ASSERT_NE(n, nullptr) << why;
    EXPECT_TRUE(n->delivers());
    EXPECT_NE(n->serverName().find("fake-notifications"), std::string::npos);
    LocalNotification now = dailyBonus(7), later = dailyBonus(8);
    now.delaySeconds = 0;
    now.message = "Your daily bonus is waiting.";
    n->schedule(now);
    n->schedule(later);
    const long long t = LibnotifyNotificationService::nowUnix();
    EXPECT_EQ(n->pump(t + 1), 1);
    EXPECT_EQ(n->pump(t + 2), 0);
    // The log holds one JSON object per line. Exactly one is expected, so it must be empty when
    // this test starts.
    std::ifstream in(log);
    std::vector<nlohmann::json> got;
    for (std::string line; std::getline(in, line);) got.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["app"], "Zantiro");
    EXPECT_EQ(got[0]["summary"], "Zantiro");
    EXPECT_EQ(got[0]["body"], "Your daily bonus is waiting.");
    // Ends the libnotify service first; the plain file service then reads the schedule it left in
    // the same directory.
    n.reset();
    DesktopNotificationService left(dir.path());
    ASSERT_EQ(left.scheduled().size(), 1u);
    EXPECT_EQ(left.scheduled()[0].id, 8);
}

}  // namespace
}  // namespace zantiro
