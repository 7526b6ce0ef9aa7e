// Tells the player, once on screen, when progress cannot be saved: a fault of the preference
// store or of the leaderboards (a full disk, a read-only data folder, another write failure, or
// a store that could not be opened at all) is shown as a toast in the player's language when it
// begins, and "saved again" when what was kept in memory has reached the files. While a store
// holds what it could not write, it is asked to write it every `retrySeconds` of real time, so
// it lands as soon as the disk takes it, even when nothing else is written.
// The toast sits at the top edge; while a dialog whose card reaches up there is shown
// (`waitBehind`), the message waits and shows once it closes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

class Toast;

class StoreNotice : public Component {
public:
    Ref<Toast> toast;
    std::vector<Ref<SceneObject>> waitBehind;
    float retrySeconds = 5;
    float showSeconds = 6;

    void Update() override;

    static const char* textKey(StoreFault f);  // "" for None
    static const char* name(StoreFault f);     // in the log: "disk_full", ...

private:
    StoreFault announced_ = StoreFault::None;
    std::optional<std::string> waiting_;  // told once no dialog is in its way
    bool waitingIsFault_ = false;
    bool toldFault_ = false;
    bool cacheTold_ = false;
    int cacheBaseline_ = -1;  // the player was last shown a fault, not its end
    float untilRetry_ = 0;
};

}  // namespace zantiro
