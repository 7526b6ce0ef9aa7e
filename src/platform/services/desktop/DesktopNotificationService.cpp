/*
 * Keeps scheduled notifications in a list, with their due times in a map under the same ids, and
 * mirrors both in one JSON file. The constructor reads that file, so what was pending survives a
 * restart. Scheduling, cancelling and taking due notifications change list and map together and
 * then rewrite the whole file. Nothing here runs on a timer: a notification comes due only when
 * takeDue is called with the current time.
 */
#include "platform/services/desktop/DesktopNotificationService.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/files/FileOps.h"

namespace zantiro {

namespace {

// Indexed by the enum's value, so the order must match NotificationIcon and the 6 in iconFromName.
// The names are also stored in the file: renaming one makes files that use it unreadable.
const char* const kIconNames[] = {"Bell", "Clock", "Event", "Heart", "Message", "Star"};

NotificationIcon iconFromName(const std::string& name) {
    for (int i = 0; i < 6; ++i) {
        if (name == kIconNames[i]) return static_cast<NotificationIcon>(i);
    }
    throw std::invalid_argument("unknown small icon \"" + name + "\"");
}

nlohmann::json toJson(const LocalNotification& n) {
    const Color& c = n.smallIconColor;
    return {{"id", n.id},
            {"delaySeconds", n.delaySeconds},
            {"title", n.title},
            {"message", n.message},
            {"ticker", n.ticker},
            {"sound", n.sound},
            {"vibrate", n.vibrate},
            {"light", n.light},
            {"smallIcon", kIconNames[static_cast<int>(n.smallIcon)]},
            {"smallIconColor", {c.r, c.g, c.b, c.a}},
            {"largeIcon", n.largeIcon}};
}

// Every key is required: at() throws on a missing one and get() on a wrong type, which makes
// load() reject the whole file.
LocalNotification fromJson(const nlohmann::json& j) {
    LocalNotification n;
    n.id = j.at("id").get<int>();
    n.delaySeconds = j.at("delaySeconds").get<int>();
    n.title = j.at("title").get<std::string>();
    n.message = j.at("message").get<std::string>();
    n.ticker = j.at("ticker").get<std::string>();
    n.sound = j.at("sound").get<bool>();
    n.vibrate = j.at("vibrate").get<bool>();
    n.light = j.at("light").get<bool>();
    n.smallIcon = iconFromName(j.at("smallIcon").get<std::string>());
    const auto& c = j.at("smallIconColor");
    n.smallIconColor = Color(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(), c.at(3).get<float>());
    n.largeIcon = j.at("largeIcon").get<std::string>();
    return n;
}

// Wall-clock time, because due times are compared across runs; a steady clock's zero point need
// not stay the same.
long long unixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DesktopNotificationService::DesktopNotificationService(const std::filesystem::path& dataFolder)
    : file_(dataFolder / "notifications.json") {
    load();
}

void DesktopNotificationService::load() {
    std::error_code ec;
    // No file is the normal first start. The error_code form returns false instead of throwing
    // when the check itself fails.
    if (!std::filesystem::exists(file_, ec)) return;
    std::string text, error;
    try {
        if (!readFile(file_, text, error)) throw std::runtime_error(error);
        const nlohmann::json doc = nlohmann::json::parse(text);
        for (const auto& j : doc.at("notifications")) {
            LocalNotification n = fromJson(j);
            list_.schedule(n);
            // An entry without a due time gets 0, so the next takeDue hands it out.
            dueAtUnix_[n.id] = j.value("dueAtUnix", 0LL);
        }
        return;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Entries ahead of the bad one are already in: if the third fails, two are scheduled. Clearing
    // both containers makes loading all or nothing.
    list_.cancelAll();
    dueAtUnix_.clear();
    std::string moveError;
    // Moved away because the next save() writes to this same path and would replace the unreadable
    // content.
    std::filesystem::path aside = moveAside(file_, moveError);
    if (aside.empty()) {
        Log::error("cannot read " + file_.string() + " (" + error + ") nor move it aside (" + moveError + ")");
    } else {
        Log::error("cannot read " + file_.string() + " (" + error + "); moved it to " + aside.string() +
                   " and started with no scheduled notifications");
    }
}

void DesktopNotificationService::save() {
    nlohmann::json list = nlohmann::json::array();
    for (const LocalNotification& n : list_.scheduled()) {
        nlohmann::json j = toJson(n);
        j["dueAtUnix"] = dueAtUnix_[n.id];
        list.push_back(std::move(j));
    }
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // A folder that could not be created shows up here as a failed write. The failure is only
    // logged; memory keeps the list, and the next save writes all of it again.
    if (!writeFileAtomically(file_, nlohmann::json{{"notifications", list}}.dump(2) + "\n", error)) {
        Log::error("cannot store the scheduled notifications: " + error);
    }
}

void DesktopNotificationService::schedule(const LocalNotification& notification) {
    list_.schedule(notification);
    // Stored as a moment, not a delay, so time spent with the game closed counts: 60 s scheduled
    // at 1000 is due at 1060. Reusing an id overwrites its old time.
    dueAtUnix_[notification.id] = unixSecondsNow() + notification.delaySeconds;
    save();
    Log::info("notification " + std::to_string(notification.id) + " scheduled in " +
              std::to_string(notification.delaySeconds) + " s: " + notification.title + ": " + notification.message);
}

std::vector<LocalNotification> DesktopNotificationService::takeDue(long long nowUnix) {
    std::vector<LocalNotification> due, left;
    // A due time equal to `nowUnix` counts as due: with times 100 and 160, a call at 100 takes the
    // first and keeps the second.
    for (const LocalNotification& n : list_.scheduled()) (dueAtUnix_[n.id] <= nowUnix ? due : left).push_back(n);
    // Leaves before save(), so frequent calls with nothing due don't touch the file.
    if (due.empty()) return due;
    // The list is emptied and refilled with what is left, while the map keeps those entries' times
    // and loses only the due ids.
    list_.cancelAll();
    for (const LocalNotification& n : left) list_.schedule(n);
    for (const LocalNotification& n : due) dueAtUnix_.erase(n.id);
    save();
    return due;
}

void DesktopNotificationService::cancelAll() {
    list_.cancelAll();
    dueAtUnix_.clear();
    // Writes an empty array, so the cancelled notifications don't return at the next start.
    save();
    Log::info("every scheduled notification cancelled");
}

}  // namespace zantiro
