// The chosen vehicle model (stored under "KESTO_CURRENT_CHARACTER") and the vehicle templates:
// the garage's display models and the three run colours, all indexed by vehicle. One per process.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Template.h"

namespace zantiro {

class CharacterManager : public Component, public FirstWins<CharacterManager> {
public:
    static inline const std::string CURRENT_CHARACTER_KEY = "KESTO_CURRENT_CHARACTER";

    std::vector<Template> charactersOpt;    // display models of the garage, each with a Character
    std::vector<Template> characters;       // pink, per model; its length is the vehicle count
    std::vector<Template> charactersBlue;   // blue, per model
    std::vector<Template> charactersGreen;  // green, per model

    int CurrentCharacterIndex() const;
    void setCurrentCharacterIndex(int index);  // stored and flushed at once
    // The stored index when it names a vehicle, else 0: a value stored by an older version with
    // more vehicles must not leave the run without one.
    int usableCharacterIndex() const;

    void Awake() override { claimInstance(); }
};

}  // namespace zantiro
