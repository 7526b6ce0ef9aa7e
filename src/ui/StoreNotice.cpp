#include "ui/StoreNotice.h"

#include "core/Platform.h"
#include "localisation/MultiLanguageText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Services.h"
#include "platform/engine/Time.h"
#include "platform/ui/Label.h"
#include "platform/services/GameServices.h"
#include "ui/Toast.h"

namespace zantiro {

const char* StoreNotice::textKey(StoreFault f) {
    switch (f) {
        case StoreFault::None: return "";
        case StoreFault::DiskFull: return "storefull";
        case StoreFault::ReadOnly: return "storereadonly";
        case StoreFault::Failed: return "storefailed";
        case StoreFault::Unopened: return "storeunopened";
    }
    return "";
}

const char* StoreNotice::name(StoreFault f) {
    switch (f) {
        case StoreFault::None: return "none";
        case StoreFault::DiskFull: return "disk_full";
        case StoreFault::ReadOnly: return "read_only";
        case StoreFault::Failed: return "failed";
        case StoreFault::Unopened: return "unopened";
    }
    return "";
}

namespace {

bool waitsToBeWritten(StoreFault f) { return f != StoreFault::None && f != StoreFault::Unopened; }

}  // namespace

void StoreNotice::Update() {
    PreferenceStore& store = Prefs();
    GameServices* boards = engine().services().gameServices;
    const StoreFault prefs = store.fault();
    const StoreFault scores = boards ? boards->fault() : StoreFault::None;
    // One message for all the stores: a full disk fills up under each of them at once.
    const StoreFault now = prefs != StoreFault::None ? prefs : scores;
    // A cache that could not be written is told once a session: the song still plays.
    if (cacheBaseline_ < 0) cacheBaseline_ = CacheWrites::failures();  // this scene's from now
    if (CacheWrites::failures() > cacheBaseline_ && !cacheTold_) {
        cacheTold_ = true;
        Log::event({{"event", "store_fault"}, {"fault", "cache"}});
        if (now == StoreFault::None) {
            waiting_ = MultiLanguageText::Text(CacheWrites::lastText());
            waitingIsFault_ = false;
        }
    }
    if (now != announced_) {
        std::string text;
        if (now != StoreFault::None) {
            text = MultiLanguageText::Text(textKey(now));
            Log::event({{"event", "store_fault"}, {"fault", name(now)}});
        } else {
            text = MultiLanguageText::Text("storesaved");
            Log::event({{"event", "store_saved"}});
        }
        // A fault that began and ended behind a dialog, untold, lost nothing: nothing to tell.
        if (now == StoreFault::None && waiting_ && waitingIsFault_ && !toldFault_) waiting_.reset();
        else waiting_ = text;
        waitingIsFault_ = now != StoreFault::None;
        announced_ = now;
        untilRetry_ = retrySeconds;
    }
    bool blocked = false;
    for (const Ref<SceneObject>& d : waitBehind) blocked = blocked || (d && d->activeInHierarchy());
    Toast* shown = toast.get();
    if (blocked && shown && shown->gameObject().activeSelf()) {
        // A dialog opened over the message: it goes, and comes back when the dialog closes.
        if (!waiting_ && shown->text) waiting_ = shown->text->text;
        shown->gameObject().SetActive(false);
    }
    if (waiting_) {
        if (!blocked) {
            if (Toast* t = toast.get()) t->Show(*waiting_, showSeconds);
            toldFault_ = waitingIsFault_;
            waiting_.reset();
        }
    }
    if (!waitsToBeWritten(prefs) && !waitsToBeWritten(scores)) return;
    untilRetry_ -= Time::unscaledDeltaTime();
    if (untilRetry_ <= 0) {
        untilRetry_ = retrySeconds;
        // Each writes what waits in memory, if its file takes it now.
        if (waitsToBeWritten(prefs)) store.Save();
        if (waitsToBeWritten(scores)) boards->flush();
    }
}

}  // namespace zantiro
