/*
 * Offers one claim per date and closes the panel whenever there is nothing to claim. State lives
 * in the preferences, not in the component: the date of the last claim decides whether the panel
 * is open, the stored day number which reward is next. Enabling the panel fills its label and
 * button from these. A claim writes both values, raises onClaimPrize inside the same batch and
 * refreshes the label; the next Update then finds nothing to claim and deactivates the object. The
 * reminder switch is a separate preference, shown only where notifications are delivered.
 */
#include "ui/DailyRewards.h"

#include <cstdio>
#include <ctime>

#include "core/GameManager.h"
#include "core/Platform.h"
#include "platform/prefs/PreferenceStore.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/services/Calendar.h"
#include "platform/services/NotificationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace zantiro {

namespace {

const char* kClaimedKey = "DailyRewardClaimed";  // the date of the last claim, "YYYY-MM-DD"
const char* kDayKey = "DailyRewardDay";          // the day number of the last claim

}  // namespace

// The result has 19 characters, the first ten being the date; today() cuts it there, so a change
// of format must keep that prefix.
std::string DailyRewards::dateText(long long secondsSinceEpoch) {
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

// A match needs all seven conversions (%n is not counted) and n equal to the text's length, so
// trailing characters are refused. out is written only on success.
bool DailyRewards::parseDate(const std::string& text, long long& out) {
    std::tm tm{};
    int n = 0;
    char sep = 0;
    // ISO 8601 has "T" between date and time; earlier builds stored a space.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &sep,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &n) != 7 ||
        (sep != 'T' && sep != ' ') || static_cast<size_t>(n) != text.size())
        return false;
    // struct tm counts years from 1900 and months from 0: 2024-03 becomes 124 and 2.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // A negative value lets mktime work out whether daylight saving applies at that local time; 0
    // would read summer dates as standard time.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    out = static_cast<long long>(t);
    return true;
}

void DailyRewards::Awake() {
    if (claimButton) claimButton->onClick.subscribe([this] { ClaimPrize(); }, this);
    if (reminderButton) reminderButton->onClick.subscribe([this] { ToggleReminder(); }, this);
    // Closing takes the day's coins along: an X must not quietly give up what the panel offered.
    if (closeButton)
        closeButton->onClick.subscribe(
            [this] {
                ClaimPrize();
                gameObject().SetActive(false);
            },
            this);
}

// The handlers capture this, so they are taken off the buttons before the component goes.
void DailyRewards::OnDestroy() {
    if (claimButton) claimButton->onClick.unsubscribeOwner(this);
    if (closeButton) closeButton->onClick.unsubscribeOwner(this);
    if (reminderButton) reminderButton->onClick.unsubscribeOwner(this);
}

// An absent preference counts as switched on; only a stored 1 means off.
bool DailyRewards::reminderWanted() {
    Engine* e = Engine::currentOrNull();
    const NotificationService* n = e ? e->services().notifications : nullptr;
    return n && n->delivers() && Prefs().GetInt(kReminderOffKey, 0) != 1;
}

// off is the state before the press. Switching on only stores the choice and updates the label; no
// notification is scheduled here.
void DailyRewards::ToggleReminder() {
    const bool off = Prefs().GetInt(kReminderOffKey, 0) == 1;
    Prefs().SetInt(kReminderOffKey, off ? 0 : 1);
    // Switched off: the one already scheduled goes too.
    if (!off)
        if (GameManager* gm = GameManager::Instance()) gm->CancelAll();
    refreshReminder();
}

void DailyRewards::refreshReminder() {
    Engine* e = Engine::currentOrNull();
    const NotificationService* n = e ? e->services().notifications : nullptr;
    const bool offered = n && n->delivers();
    if (reminderButton) reminderButton->gameObject().SetActive(offered);
    if (offered && reminderLabel)
        reminderLabel->setText(FillIn(MultiLanguageText::Text("remindme"),
                                      {MultiLanguageText::Text(Prefs().GetInt(kReminderOffKey, 0) == 1 ? "off" : "on")}));
}

void DailyRewards::OnEnable() {
    refresh();
    refreshReminder();
}

// This also ends the panel after a claim, since canClaim() turns false once today's date is
// stored.
void DailyRewards::Update() {
    GameManager* gm = GameManager::Instance();
    const bool running = gm && gm->gameState() != GameState::Prepare;
    if (running || !canClaim()) gameObject().SetActive(false);
}

int DailyRewards::rewardCoins(int day) const {
    if (day < 1 || day > static_cast<int>(rewards.size())) return 0;
    return rewards[static_cast<size_t>(day - 1)];
}

bool DailyRewards::now(long long& seconds) {
    Engine* e = Engine::currentOrNull();
    const Calendar* calendar = e ? e->services().calendar : nullptr;
    if (!calendar) return false;
    seconds = calendar->nowSeconds();
    return true;
}

// Local date, so the day changes at the device's midnight.
std::string DailyRewards::today() const {
    long long seconds = 0;
    if (!now(seconds)) return {};
    return dateText(seconds).substr(0, 10);
}

// Wraps by remainder: with seven rewards a last day of 0 (none yet) gives 1, 3 gives 4, and 7
// gives 7 % 7 + 1 = 1. An empty list gives 0, which also avoids dividing by zero.
int DailyRewards::nextDay() const {
    const int last = Prefs().GetInt(kDayKey, 0);
    const int count = static_cast<int>(rewards.size());
    return count == 0 ? 0 : last % count + 1;
}

bool DailyRewards::canClaim() const {
    const std::string d = today();
    return !d.empty() && !rewards.empty() && Prefs().GetString(kClaimedKey, "") != d;
}

// Does nothing when the day is already claimed, so the close button can call it unconditionally.
void DailyRewards::ClaimPrize() {
    if (!canClaim()) return;
    // Read before the batch: once kDayKey is stored, nextDay() already names the day after.
    const int day = nextDay();
    {
        // The claimed day and its coins (added by the prize's handler) in one transaction.
        PreferenceBatch batch(Prefs());
        Prefs().SetString(kClaimedKey, today());
        Prefs().SetInt(kDayKey, day);
        onClaimPrize(day);
    }
    refresh();
}

// While open, the label shows the coming day and its coins with a sign; after a claim it shows the
// text for coming back.
void DailyRewards::refresh() {
    const bool open = canClaim();
    if (claimButton) claimButton->interactable = open;
    if (dayLabel) {
        dayLabel->setText(open ? FillIn(MultiLanguageText::Text("daycoins"),
                                        {NumberFormat::current().integer(nextDay()), NumberFormat::current().signedInteger(rewardCoins(nextDay()))})
                               : MultiLanguageText::Text("comebacktomorrow"));
    }
}

}  // namespace zantiro
