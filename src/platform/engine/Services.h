// The platform services a running game uses. Only src/app chooses the backends and fills this in;
// game code reaches them through Engine::services() and sees interfaces only.
#pragma once

namespace zantiro {

class PreferenceStore;
class Mixer;
class Input;
class Renderer;
class HttpClient;
class Settings;
class NotificationService;
class AnalyticsService;
class AdService;
class GameServices;
class StoragePaths;
class ShareService;
class PermissionService;
class Calendar;

class OnlineBoards;

struct Services {
    PreferenceStore* prefs = nullptr;
    Mixer* mixer = nullptr;
    Input* input = nullptr;
    Renderer* renderer = nullptr;  // null when headless
    HttpClient* http = nullptr;
    const Settings* settings = nullptr;
    NotificationService* notifications = nullptr;
    AnalyticsService* analytics = nullptr;
    AdService* ads[2] = {nullptr, nullptr};  // the two rewarded-video services
    GameServices* gameServices = nullptr;
    StoragePaths* storage = nullptr;
    ShareService* share = nullptr;              // sharing a text, outside pages
    PermissionService* permissions = nullptr;   // runtime permissions
    const Calendar* calendar = nullptr;
    OnlineBoards* boards = nullptr;             // the online leaderboards; none: this machine's only         // the date; none: no daily rewards are dated
    // Vibration is the input device's (Input::Vibrate): the controller that rumbles is the one held.
};

}  // namespace zantiro
