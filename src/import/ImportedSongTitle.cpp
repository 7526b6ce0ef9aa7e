/*
 * Polls the current clip each frame and writes its name to the label beside it, as long as the
 * imported level is the one selected.
 */
#include "import/ImportedSongTitle.h"

#include "core/Platform.h"
#include "core/SoundManager.h"
#include "import/DisplayText.h"
#include "platform/ui/Label.h"
#include "ui/UIManager.h"

namespace zantiro {

std::string ImportedSongTitle::textFor(const AudioClip* clip, int maxChars) {
    if (!clip) return {};
    std::string text = validUtf8(clip->title.empty() ? clip->name : clip->title);
    if (!clip->artist.empty()) text += " \xC2\xB7 " + validUtf8(clip->artist);
    return elideMiddle(text, maxChars);
}

void ImportedSongTitle::Update() {
    Label* label = GetComponent<Label>();
    if (!label || Prefs().GetInt("LevelNumber", 0) != UIManager::kImportedLevel) return;
    SoundManager* sm = SoundManager::Instance();
    const AudioClip* clip = sm && sm->Easybackground ? sm->Easybackground->clip.get() : nullptr;
    std::string text = textFor(clip, maxChars);
    // Compared first, so the label is only set when the text changes, not on every frame.
    if (label->text != text) label->setText(std::move(text));
}

}  // namespace zantiro
