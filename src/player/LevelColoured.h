// A road object's part that takes a colour of the level's look when it appears (the finish arch
// in the level's light and horizon colours).
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace zantiro {

class LevelColoured : public Component {
public:
    std::string role = "lights";  // "lights", "horizon", "sky" or "silhouette"

    void OnEnable() override;
};

}  // namespace zantiro
