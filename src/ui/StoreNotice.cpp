#include "ui/StoreNotice.h"

#include "core/Platform.h"
#include "localisation/MultiLanguageText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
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

void StoreNotice::Update() {
    PreferenceStore& store = Prefs();
    const StoreFault now = store.fault();
    if (now != announced_) {
        std::string text;
        if (now != StoreFault::None) {
            text = MultiLanguageText::Text(textKey(now));
            Log::event({{"event", "store_fault"}, {"fault", name(now)}});
        } else {
            text = MultiLanguageText::Text("storesaved");
            Log::event({{"event", "store_saved"}});
        }
        announced_ = now;
        untilRetry_ = retrySeconds;
        if (Toast* t = toast.get()) t->Show(text, showSeconds);
    }
    if (now == StoreFault::None || now == StoreFault::Unopened) return;
    untilRetry_ -= Time::unscaledDeltaTime();
    if (untilRetry_ <= 0) {
        untilRetry_ = retrySeconds;
        store.Save();  // writes what waits in memory, if the file takes it now
    }
}

}  // namespace zantiro
