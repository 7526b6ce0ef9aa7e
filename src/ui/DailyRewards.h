// The daily-reward panel's component: one claim per calendar day, the reward of the day counting
// up with each claim (and starting over after the last). Claiming raises onClaimPrize(day),
// which the interface manager answers with the coins, a sound and the reminder notification.
// Closing the panel with its close control claims too (nothing offered is given up unseen).
// The date comes from the calendar service (engine().services().calendar); without one the
// panel offers nothing. A panel with nothing to offer, or shown while a run is under way (a
// restart goes straight into the run), closes itself; it comes back with the next start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class Button;
class Label;

class DailyRewards : public Component {
public:
    static inline Event<int> onClaimPrize;
    // Seconds since the epoch from the calendar service; false when there is none.
    static bool now(long long& seconds);

    std::vector<int> rewards{25, 50, 75, 100, 150, 200, 300};  // coins of day 1, 2, ...
    Ref<Button> claimButton, closeButton;
    Ref<Label> dayLabel;
    // The daily reminder's switch: shown only where a notification reaches the player.
    Ref<Button> reminderButton;
    Ref<Label> reminderLabel;
    static inline const std::string kReminderOffKey = "DailyReminderOff";  // 1: no reminder
    static bool reminderWanted();  // the switch is on and notifications are delivered here
    void ToggleReminder();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    int rewardCoins(int day) const;  // 0 outside 1..rewards.size()
    // The day the next claim gives, and whether it can be claimed now.
    int nextDay() const;
    bool canClaim() const;
    void ClaimPrize();

    // ISO 8601 local time, "YYYY-MM-DDTHH:MM:SS" (the stored text form of dates), and back
    // (a space for the "T" is read too); false when the text is not such a date.
    static std::string dateText(long long secondsSinceEpoch);
    static bool parseDate(const std::string& text, long long& secondsSinceEpoch);

private:
    std::string today() const;  // "YYYY-MM-DD", empty without a calendar
    void refresh();
    void refreshReminder();
};

}  // namespace zantiro
