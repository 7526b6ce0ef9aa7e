// Implements LibnotifyNotificationService on libnotify 0.8.
#include "platform/services/libnotify/LibnotifyNotificationService.h"

#include <libnotify/notify.h>

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "platform/engine/Log.h"

namespace zantiro {

namespace {

// A session bus to talk to: its address in the environment, or the per-user socket. Without
// either, libdbus would try to start a bus of its own (X11 autolaunch), which a game must not do.
bool sessionBusKnown() {
    // An empty variable counts as unset, so the check falls through to the per-user socket. With
    // XDG_RUNTIME_DIR=/run/user/1000 that is /run/user/1000/bus.
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // The error code overload keeps a folder that cannot be examined from throwing; it counts as
    // no bus.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

}  // namespace

std::unique_ptr<LibnotifyNotificationService> LibnotifyNotificationService::open(
    const std::filesystem::path& dataFolder, const std::string& appName, std::string* why) {
    // Each failing step returns through here, so a null result comes with a reason whenever the
    // caller passed somewhere to put it.
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return nullptr;
    };
    if (!sessionBusKnown()) return fail("no D-Bus session bus");
    if (!notify_init(appName.c_str())) return fail("libnotify cannot start");
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocolVersion = nullptr;
    // notify_init() does not show that anyone is listening, so the server is asked for its
    // details. On failure the library is shut down here by hand, because no object exists yet
    // whose destructor would do it.
    if (!notify_get_server_info(&name, &vendor, &version, &protocolVersion)) {
        notify_uninit();
        return fail("no notification server answers on the session bus");
    }
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<LibnotifyNotificationService> s(new LibnotifyNotificationService(dataFolder));
    s->server_ = std::string(name ? name : "") + " " + (version ? version : "");
    // The four strings belong to the caller, and g_free() accepts the ones left null.
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(protocolVersion);
    return s;
}

LibnotifyNotificationService::~LibnotifyNotificationService() {
    if (notify_is_initted()) notify_uninit();
}

long long LibnotifyNotificationService::nowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// takeDue() has already removed the due notifications from the stored schedule when the loop
// starts. One that cannot be shown is therefore logged and left out of the count, not tried again
// by the next pump().
int LibnotifyNotificationService::pump(long long now) {
    int shown = 0;
    for (const LocalNotification& n : schedule_.takeDue(now)) {
        NotifyNotification* note = notify_notification_new(n.title.c_str(), n.message.c_str(), "dialog-information");
        if (!note) continue;
        notify_notification_set_urgency(note, NOTIFY_URGENCY_NORMAL);
        GError* error = nullptr;
        if (notify_notification_show(note, &error)) {
            ++shown;
            Log::info("notification " + std::to_string(n.id) + " shown: " + n.title + ": " + n.message);
        } else {
            Log::warning(std::string("cannot show a notification: ") + (error ? error->message : "unknown"));
            if (error) g_error_free(error);
        }
        // Drops the reference that notify_notification_new() gave, whether or not the notification
        // was shown.
        g_object_unref(G_OBJECT(note));
    }
    return shown;
}

}  // namespace zantiro
