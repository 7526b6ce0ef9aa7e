// The chosen vehicle model (stored) and the vehicle templates per colour. One per process.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Template.h"

namespace zantiro {

class CharacterManager : public Component, public FirstWins<CharacterManager> {
public:
    std::vector<Template> characters;       // pink, per model
    std::vector<Template> charactersBlue;   // blue, per model
    std::vector<Template> charactersGreen;  // green, per model

    int CurrentCharacterIndex() const;
    void setCurrentCharacterIndex(int index);  // stored and flushed at once

    void Awake() override { claimInstance(); }
};

}  // namespace zantiro
