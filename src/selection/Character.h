// One vehicle model of the vehicle carousel: carried by each display model in
// `CharacterManager.charactersOpt`.
#pragma once

#include "selection/ShopItem.h"

namespace zantiro {

class Character : public ShopItem {
public:
    int characterSequenceNumber = 0;  // vehicle index, written by the carousel
    std::string characterName;

    int& sequenceNumber() override { return characterSequenceNumber; }
    std::string& displayName() override { return characterName; }
};

}  // namespace zantiro
