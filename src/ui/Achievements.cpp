/*
 * Turns stored progress into achievements. Each update follows the longest streak, and at
 * intervals, or at once after a streak is written, the progress of the goals is computed and
 * compared with their targets; goals newly reached are stored and their texts queued for the
 * toast. The achievements screen is built from the same computed states, so both agree on what is
 * earned. Progress is derived from the preferences each time, with only the running streak held in
 * memory.
 */
#include "ui/Achievements.h"

#include <algorithm>

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/SoundManager.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "run/LevelRules.h"
#include "selection/ShopItem.h"
#include "ui/Toast.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {

constexpr int kImportedLevel = 999;
constexpr int kImportedType = 1;

// Whether `holds` is true of a level in any level type a built-in level is played in.
template <typename Holds>
bool anyBuiltInType(Holds holds) {
    return std::any_of(LevelRules::all().begin(), LevelRules::all().end(), [&](const LevelRules& r) {
        return r.songSlot != LevelRules::SongSlot::Imported && holds(r.type);
    });
}

// Level and type are joined without a separator: level 12 in type 3 gives "TypeCompleted123". Keys
// stay distinct while a type is one digit.
std::string completedKey(int level, int type) {
    return "TypeCompleted" + std::to_string(level) + std::to_string(type);
}

bool finished(PreferenceStore& p, int level, int type) { return p.GetInt(completedKey(level, type), 0) == 1; }

bool finishedAny(PreferenceStore& p, int level) {
    return anyBuiltInType([&](int t) { return finished(p, level, t); });
}

// Three stars must come from one level type; two in one type and one in another do not add up.
bool threeStars(PreferenceStore& p, int level) {
    return anyBuiltInType([&](int t) { return p.GetInt(UIManager::starKey(level, t), 0) >= 3; });
}

int countLevels(PreferenceStore& p, int levels, bool (*pred)(PreferenceStore&, int)) {
    int n = 0;
    for (int l = 1; l <= levels; ++l) n += pred(p, l) ? 1 : 0;
    return n;
}

int finishedInType(PreferenceStore& p, int levels, int type) {
    for (int l = 1; l <= levels; ++l)
        if (finished(p, l, type)) return 1;
    return 0;
}

// The progress towards each goal, in the order of goals().
int progressOf(const std::string& id, PreferenceStore& p, int levels) {
    // Goals are matched by id, and an id without a branch here falls through to 0, so a goal added
    // to goals() also needs its progress here or it is never reached.
    if (id == "FirstFinish") return countLevels(p, levels, finishedAny) > 0 ? 1 : 0;
    if (id == "ThreeStars") return countLevels(p, levels, threeStars) > 0 ? 1 : 0;
    if (id == "ThreeStarsFive") return countLevels(p, levels, threeStars);
    if (id == "TenSongs") return countLevels(p, levels, finishedAny);
    if (id == "Normal") return finishedInType(p, levels, 2);
    if (id == "Classic") return finishedInType(p, levels, 3);
    if (id == "Expert") return finishedInType(p, levels, 4);
    if (id == "Endless") return finishedInType(p, levels, 5);
    if (id == "Streak20" || id == "Streak100") return p.GetInt(Achievements::kBestStreakKey, 0);
    if (id == "OwnSong") return finished(p, kImportedLevel, kImportedType) ? 1 : 0;
    if (id == "Garage") return p.GetInt(ShopItem::kPurchasesKey, 0);
    if (id == "Coins1000") return p.GetInt(CoinManager::kCoinsKey, 0);
    return 0;
}

// Without a sound manager the count is 0: goals over the built-in levels then show no progress,
// while those already stored stay earned.
int levelCount() {
    SoundManager* sm = SoundManager::Instance();
    return sm ? static_cast<int>(sm->LevelSongname.size()) : 0;
}

}  // namespace

// Built once and left unchanged, so the pointers handed out by states() and earnNew() stay valid.
// The id is part of the stored key: renaming one makes an earned goal look unearned.
const std::vector<Achievements::Goal>& Achievements::goals() {
    static const std::vector<Goal> list = {
        {"FirstFinish", "achfirstfinish", "achfirstfinishtext", 1},
        {"ThreeStars", "achthreestars", "achthreestarstext", 1},
        {"ThreeStarsFive", "achthreestarsfive", "achthreestarsfivetext", 5},
        {"TenSongs", "achtensongs", "achtensongstext", 10},
        {"Normal", "achnormal", "achtypetext", 1, "normal"},
        {"Classic", "achclassic", "achtypetext", 1, "classic"},
        {"Expert", "achexpert", "achtypetext", 1, "expert"},
        {"Endless", "achendless", "achendlesstext", 1, "endless"},
        {"Streak20", "achstreakshort", "achstreaktext", 20},
        {"Streak100", "achstreaklong", "achstreaktext", 100},
        {"OwnSong", "achownsong", "achownsongtext", 1},
        {"Garage", "achgarage", "achgaragetext", 1},
        {"Coins1000", "achcoins", "achcoinstext", 1000},
    };
    return list;
}

std::vector<Achievements::State> Achievements::states(PreferenceStore& prefs, int levels) {
    std::vector<State> out;
    for (const Goal& g : goals()) {
        const int p = std::clamp(progressOf(g.id, prefs, levels), 0, g.target);
        const bool earned = prefs.GetInt(storedKey(g), 0) == 1;
        // An earned goal reports its full target: with 300 coins left after earning Coins1000 it
        // still reads 1000 of 1000.
        out.push_back({&g, earned ? g.target : p, earned});
    }
    return out;
}

std::vector<const Achievements::Goal*> Achievements::earnNew(PreferenceStore& prefs, int levels) {
    std::vector<const Goal*> fresh;
    for (const State& s : states(prefs, levels))
        if (!s.earned && s.progress >= s.goal->target) fresh.push_back(s.goal);
    // Returning before the batch opens keeps the regular looks free of writes when nothing is new.
    if (fresh.empty()) return fresh;
    PreferenceBatch batch(prefs);
    for (const Goal* g : fresh) prefs.SetInt(storedKey(*g), 1);
    return fresh;
}

BoardTable Achievements::table(PreferenceStore& prefs, int levels) {
    BoardTable t;
    t.title = MultiLanguageText::Text("achievements");
    t.widths = {1.3f, 2.2f, 0.7f};
    const NumberFormat nf = NumberFormat::current();
    for (const State& s : states(prefs, levels)) {
        t.rows.push_back({MultiLanguageText::Text(s.goal->nameKey),
                          FillIn(MultiLanguageText::Text(s.goal->textKey),
                                 {nf.integer(s.goal->target),
                                  s.goal->typeKey ? MultiLanguageText::Text(s.goal->typeKey) : std::string()}),
                          nf.integer(s.progress) + "/" + nf.integer(s.goal->target)});
        t.dimmed.push_back(!s.earned);
    }
    return t;
}

void Achievements::Update() {
    // The longest streak is stored when a run's streak passes a goal or the run stops (a crash,
    // the finish, leaving): not on every item taken.
    GameManager* gm = GameManager::Instance();
    const bool playing = gm && gm->gameState() == GameState::Playing;
    if (gm) streak_ = std::max(streak_, gm->CountPerfect);
    const int stored = Prefs().GetInt(kBestStreakKey, 0);
    bool due = false;
    if (streak_ > stored) {
        // With 15 stored, a streak of 20 is written at once; 21 then waits until the run stops or
        // the streak reaches 100, as the stored 20 is no longer below the first target.
        const bool passesGoal = std::any_of(goals().begin(), goals().end(), [&](const Goal& g) {
            return (g.id == std::string("Streak20") || g.id == std::string("Streak100")) && stored < g.target &&
                   streak_ >= g.target;
        });
        if (passesGoal || !playing) {
            Prefs().SetInt(kBestStreakKey, streak_);
            due = true;
        }
    }
    // Unscaled time keeps the looks coming while game time is slowed or stopped. The counter
    // starts at 0, so the first update checks.
    untilCheck_ -= Time::unscaledDeltaTime();
    if (due || untilCheck_ <= 0) {
        untilCheck_ = checkSeconds;
        check();
    }
    Toast* t = toast.get();
    // At most one text leaves the queue per update, and only while the toast's object is inactive;
    // without a toast the queue is kept.
    if (t && !announce_.empty() && !t->gameObject().activeSelf()) {
        t->Show(announce_.front());
        announce_.pop_front();
    }
}

// The goal is already stored when its text is queued, so a later check does not announce it again.
void Achievements::check() {
    for (const Goal* g : earnNew(Prefs(), levelCount())) {
        const std::string name = MultiLanguageText::Text(g->nameKey);
        Log::event({{"event", "achievement"}, {"id", g->id}});
        announce_.push_back(FillIn(MultiLanguageText::Text("achievementearned"), {name}));
    }
}

}  // namespace zantiro
