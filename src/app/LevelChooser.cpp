/*
 * Gets from the home screen to a run of the wanted level by tapping controls, a small move per
 * call of step(). Each call looks at which screen is showing and acts on that, testing the daily
 * reward first, then the level's options, the level list and the home button. waitUntil_ holds the
 * next move back while the interface settles, and dragFrame_ carries a list drag across calls. A
 * fault is kept in error_, and later calls return Failed.
 */
#include "app/LevelChooser.h"

#include "app/Tapper.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {

constexpr double kSettleSeconds = 0.15;  // after a tap, before looking again
constexpr int kDragFrames = 8;
constexpr float kDragStepPixels = 30;
constexpr int kMaxDrags = 40;
const char* const kList = "Canvas/LevelList/Scroll";

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

LevelChooser::LevelChooser(Engine& engine, Tapper& tapper, int level, int type, bool pickType)
    : engine_(engine), tapper_(tapper), level_(level), type_(type), pickType_(pickType) {}

bool LevelChooser::tapPath(const std::string& path) {
    if (!tapper_.tap(path)) return false;
    waitUntil_ = engine_.unscaledTime() + kSettleSeconds;
    return true;
}

// Drags the list one stretch towards the item (content up shows the items further down).
void LevelChooser::drag() {
    // step() moves the finger on counts 0 to 7, ending 8 * 30 = 240 from the middle of the list;
    // the ninth call finds 8, moves nothing and lifts. A dragFrame_ of -1 means that no drag is
    // under way.
    ++dragFrame_;
    if (dragFrame_ > kDragFrames) {
        tapper_.up();
        dragFrame_ = -1;
        ++drags_;
        waitUntil_ = engine_.unscaledTime() + 0.4;  // the list's inertia settles
    }
}

LevelChooser::Result LevelChooser::step() {
    if (!error_.empty()) return Result::Failed;
    GameManager* gm = GameManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (!gm || !ui || !ui->started) return Result::Working;
    // Tested before the wait below, so a started run is reported at once, even during the settling
    // time after a tap.
    if (gm->gameState() != GameState::Prepare) return Result::Started;
    if (tapper_.busy() || engine_.unscaledTime() < waitUntil_) return Result::Working;

    if (dragFrame_ >= 0) {
        // Finger held on the list: move it a step, then lift.
        if (dragFrame_ < kDragFrames) {
            const UiRect r = tapper_.rectOf(kList);
            const Vec2 c{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
            tapper_.move({c.x, c.y + dragDir_ * kDragStepPixels * static_cast<float>(dragFrame_ + 1)});
        }
        drag();
        return Result::Working;
    }
    if (shown(ui->NewRewardUI)) {
        // With pickType_ set, Claim is tried first and Close is the fallback; otherwise only Close
        // is tapped. An error set here is returned as Failed on the next call.
        if (!(pickType_ && tapPath("Canvas/NewRewardUI/Card/Claim")) && !tapPath("Canvas/NewRewardUI/Card/Close"))
            error_ = "the daily reward cannot be closed";
        return Result::Working;
    }
    if (shown(ui->GameOptions)) {
        if (ui->StoreLevel != level_) {
            tapPath("Canvas/GameOptions/Window/Close");
            return Result::Working;
        }
        if (!pickType_) return Result::OnLevelTypes;
        if (typeTapped_ && shown(ui->NotEnoughCoins)) {
            error_ = "not enough coins for level type " + std::to_string(type_) + " of level " + std::to_string(level_);
            return Result::Failed;
        }
        if (typeTapped_) return Result::Working;  // a video, or the run on its way
        const std::string slot = "Canvas/GameOptions/Window/Slot" + std::to_string(type_);
        if (!tapPath(slot)) {
            error_ = "level " + std::to_string(level_) + " has no level type " + std::to_string(type_) + " to tap";
            return Result::Failed;
        }
        // Later calls that find this window only wait or report missing coins, so the slot is not
        // tapped twice.
        typeTapped_ = true;
        return Result::Working;
    }
    if (shown(ui->LevelList)) {
        const std::string item = "Canvas/LevelList/Scroll/Content/" + std::to_string(level_) + "/Play";
        if (tapPath(item)) return Result::Working;
        // A failed tap does not tell a missing item from one that still has to be scrolled to, so
        // the item is looked up, inactive ones included. The limit of 40 drags ends a search that
        // never brings it within reach.
        SceneObject* o = engine_.FindIncludingInactive("Canvas/LevelList/Scroll/Content/" + std::to_string(level_));
        if (!o || drags_ >= kMaxDrags) {
            error_ = "level " + std::to_string(level_) + " is not in the level list";
            return Result::Failed;
        }
        const UiRect r = tapper_.rectOf(kList), it = tapper_.rectOf(UiSystem::pathOf(*o));
        dragDir_ = it.y1 < (r.y0 + r.y1) / 2 ? 1.0f : -1.0f;  // below the middle: pull the list up
        tapper_.down({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
        dragFrame_ = 0;
        return Result::Working;
    }
    if (tapPath("Canvas/Home/MainButtons/PlayButton")) return Result::Working;
    return Result::Working;  // something else is in front (a video, a loading screen): wait
}

}  // namespace zantiro
