// The loading scene's start-up step: level unlocks, first-run lock defaults and coin prices,
// the loading texts, then the main scene in the background.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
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
    Routine LoadScene();

    // The first-run defaults, split out so they can be checked without a scene.
    static void writeDefaults();

private:
    std::shared_ptr<SceneLoadOperation> op_;
};

}  // namespace zantiro
