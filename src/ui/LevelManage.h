// A level item of the level list (and the game-over screen's suggestion control, tagged
// "OverButton"): an object named after its level number whose children show the lock, the best
// score, a finished mark per level type and, where the item has a "LevelName" label, the song
// name; its "Play" control opens that level's level types. Where the item has a badge per level
// type ("Type" + type: Normal, Expert, Endless), each shows how that type opens now, as the
// level-type panel will: its child "Open", "Video" or "Coins" (with the price on "Coins/Price").
//
// The best score shown is the best over the level's types: the score service keeps one per level
// and type ("HIGHSCORE" + level + type), so the item takes the highest of those.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"

namespace zantiro {

class LevelManage : public Component {
public:
    int no = 0;
    Ref<SceneObject> lock_img, BtnPlay;
    Ref<SceneObject> DispStars1, DispStars2, DispStars3, DispStars4;  // finished in types 2, 3, 4, 5
    Ref<Label> BestScore, SongName;
    std::string tempName;

    static constexpr const char* CURRENT_LEVEL_KEY = "KESTO_CURRENT_LEVEL";
    static int CurrentLevelIndex();
    static void setCurrentLevelIndex(int index);

    void Awake() override;
    void OnEnable() override { UpdateStars(); }
    void Start() override;
    void OnDestroy() override;

    void OnLevelClicked(int index);
    void UnlockLevel(int no);
    void HideLocks();
    void UpdateStars();

private:
    static bool parseNumber(const std::string& name, int& out);
    SceneObject* child(const std::string& name) const;  // anywhere below the item
    void showBestScore();
    void showFinishedMarks();
    void showTypeLocks();
    bool registered_ = false;
};

}  // namespace zantiro
