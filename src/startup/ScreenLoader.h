// The loading scene's start-up step: level unlocks, first-run lock defaults and coin prices,
// the loading texts, then the main scene in the background.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class Label;
class SceneLoadOperation;

class ScreenLoader : public Component {
public:
    Ref<Label> loading;
    Ref<Label> headphones;
    std::string mainScene = "Main";

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    Routine LoadScene();

    // The stored defaults, split out so they can be checked without a scene: every launch
    // unlocks levels 1..18; the lock defaults are one-off, the coin prices rewritten each time.
    static void unlockLevels();
    static void writeLockDefaults();
    static void writeDefaults();  // both of the above

private:
    // The loading and headphones texts of the current language (again on a language change).
    void showTexts();
    std::shared_ptr<SceneLoadOperation> op_;
    Event<int>::Id languageSub_ = 0;
};

}  // namespace zantiro
