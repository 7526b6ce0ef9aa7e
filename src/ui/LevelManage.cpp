/*
 * Drives one item of the level list, or the suggestion control, whose object name is its level
 * number. Start takes that number, finds the item's parts by name, shows lock, best score, stars
 * and type badges, and connects the play button to UIManager::StartGame. Lock state is the
 * preference "Level" plus the number, where 3 means unlocked; scores, stars and type locks come
 * from LevelRecords. UpdateStars rereads the records, HideLocks the lock preference.
 */
#include "ui/LevelManage.h"

#include <algorithm>
#include <charconv>

#include "core/LevelRecords.h"
#include "core/Platform.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "run/LevelRules.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

namespace {

// Depth first: a child's own name is tested before its descendants, and the first match wins when
// a name occurs twice. The object itself is not tested.
SceneObject* findBelow(SceneObject& o, const std::string& name) {
    for (Transform* ch : o.transform().children()) {
        if (ch->gameObject().name() == name) return &ch->gameObject();
        if (SceneObject* f = findBelow(ch->gameObject(), name)) return f;
    }
    return nullptr;
}

}  // namespace

int LevelManage::CurrentLevelIndex() { return Prefs().GetInt(CURRENT_LEVEL_KEY, 0); }

void LevelManage::setCurrentLevelIndex(int index) {
    Prefs().SetInt(CURRENT_LEVEL_KEY, index);
    Prefs().Save();
}

// The whole name must be a number: "12" passes, while "12a", an empty name or one too large for
// int fails. Use out only on true, since "12a" still leaves 12 in it.
bool LevelManage::parseNumber(const std::string& name, int& out) {
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, out);
    return ec == std::errc() && p == end && !name.empty();
}

SceneObject* LevelManage::child(const std::string& name) const { return findBelow(gameObject(), name); }

void LevelManage::Awake() {
    if (!parseNumber(gameObject().name(), no))
        Log::error("level item '" + gameObject().name() + "': its name is not a level number");
}

// The label is looked up until found and then kept; the score is read again at each call.
void LevelManage::showBestScore() {
    if (!BestScore) {
        SceneObject* o = child("Best_Score");
        BestScore = o ? o->GetComponent<Label>() : nullptr;
    }
    if (BestScore) BestScore->setText(NumberFormat::current().integer(LevelRecords::best(no)));
}

// A card's dots are its best type's stars out of three, the same stars the level-type panel and
// the results show; the fourth mark of the scene stays hidden.
void LevelManage::showFinishedMarks() {
    Ref<SceneObject>* marks[] = {&DispStars1, &DispStars2, &DispStars3, &DispStars4};
    const int stars = LevelRecords::stars(no);
    for (int k = 0; k < 4; ++k) {
        *marks[k] = child("Star_" + std::to_string(k + 1));
        setShown(*marks[k], k < stars);
    }
}

// An item without a badge for a type is passed over silently, but a badge lacking one of its parts
// is logged.
void LevelManage::showTypeLocks() {
    for (int t : LevelRules::offeredTypes()) {
        SceneObject* badge = child("Type" + std::to_string(t));
        if (!badge) continue;
        const LevelRecords::Type r = LevelRecords::type(no, t);
        auto part = [&](const char* name) {
            Transform* c = badge->transform().Find(name);
            if (!c) Log::error("level item " + std::to_string(no) + ": type badge without \"" + name + "\"");
            return c ? &c->gameObject() : nullptr;
        };
        SceneObject* open = part("Open");
        SceneObject* video = part("Video");
        SceneObject* coins = part("Coins");
        // All three are set each time, so when a type goes from Coins to Open the old mark is
        // switched off as well.
        if (open) open->SetActive(r.lock == LevelRecords::Lock::Open);
        if (video) video->SetActive(r.lock == LevelRecords::Lock::Video);
        if (coins) coins->SetActive(r.lock == LevelRecords::Lock::Coins);
        if (Transform* price = coins ? coins->transform().Find("Price") : nullptr)
            if (Label* l = price->gameObject().GetComponent<Label>()) l->setText(NumberFormat::current().integer(r.price));
    }
}

void LevelManage::UpdateStars() {
    showBestScore();
    showFinishedMarks();
    showTypeLocks();
}

// Order matters: the preferences are written and lock_img and BtnPlay found before HideLocks()
// uses them. A name that is no number ends it here; Awake has logged it.
void LevelManage::Start() {
    if (!parseNumber(gameObject().name(), no)) return;
    // 3 is the value HideLocks() takes as unlocked, so level 1 is open from the first start.
    Prefs().SetInt("Level1", 3);
    Prefs().SetInt("Level999", 3);
    const bool over = gameObject().CompareTag("OverButton");
    SoundManager* sm = SoundManager::Instance();
    // Levels count from 1 and the song list from 0; a number outside the list leaves tempName as
    // it was.
    if (sm && no >= 1 && no <= static_cast<int>(sm->LevelSongname.size()))
        tempName = sm->LevelSongname[static_cast<size_t>(no - 1)];
    lock_img = child("LockImg");
    BtnPlay = child("Play");
    HideLocks();
    UpdateStars();
    // The suggestion control always names its song; a list item does where it has the label.
    if (SceneObject* name = child("LevelName"))
        if (Label* l = name->GetComponent<Label>()) {
            SongName = l;
            l->setText(tempName);
        }
    if (over && !SongName) Log::error("suggestion control: no \"LevelName\" label");
    int clicked = 0;
    Button* b = BtnPlay ? BtnPlay->GetComponent<Button>() : nullptr;
    // registered_ keeps the handler from being added twice, which would start the game twice per
    // click.
    if (b && !registered_ && parseNumber(gameObject().name(), clicked)) {
        registered_ = true;
        b->onClick.subscribe([this, clicked] { OnLevelClicked(clicked); }, this);
    }
}

// The handler captures this, so it must not outlive the item.
void LevelManage::OnDestroy() {
    if (Button* b = BtnPlay ? BtnPlay->GetComponent<Button>() : nullptr) b->onClick.unsubscribeOwner(this);
}

void LevelManage::OnLevelClicked(int index) {
    if (UIManager* ui = UIManager::Instance()) ui->StartGame(index);
}

// Stores the unlock for the given level but redraws only this item's own lock, which follows no.
void LevelManage::UnlockLevel(int level) {
    Prefs().SetInt("Level" + std::to_string(level), 3);
    HideLocks();
}

// An absent preference reads as 0, so a level is locked until 3 is stored. Lock image and play
// button are never shown together.
void LevelManage::HideLocks() {
    const bool unlocked = Prefs().GetInt("Level" + std::to_string(no), 0) == 3;
    setShown(lock_img, !unlocked);
    setShown(BtnPlay, unlocked);
}

}  // namespace zantiro
