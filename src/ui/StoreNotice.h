// Tells the player, once on screen, when progress cannot be saved: the preference store's
// fault (a full disk, a read-only data folder, another write failure, or a store that could not
// be opened at all) is shown as a toast in the player's language when it begins, and "saved
// again" when the values kept in memory have reached the file. While the store holds values it
// could not write, it is asked to save every `retrySeconds` of real time, so they land as soon
// as the disk takes them, even when nothing else is written.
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
