// Tells the player, once on screen, when progress cannot be saved: a fault of the preference
// store or of the leaderboards (a full disk, a read-only data folder, another write failure, or
// a store that could not be opened at all) is shown as a toast in the player's language when it
// begins, and "saved again" when what was kept in memory has reached the files. While a store
// holds what it could not write, it is asked to write it every `retrySeconds` of real time, so
// it lands as soon as the disk takes it, even when nothing else is written.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

class Toast;

class StoreNotice : public Component {
public:
    Ref<Toast> toast;
    float retrySeconds = 5;
    float showSeconds = 6;

    void Update() override;

    static const char* textKey(StoreFault f);  // "" for None
    static const char* name(StoreFault f);     // in the log: "disk_full", ...

private:
    StoreFault announced_ = StoreFault::None;
    float untilRetry_ = 0;
};

}  // namespace zantiro
