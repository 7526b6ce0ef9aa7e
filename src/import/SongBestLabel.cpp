/*
 * Puts a finished run of the player's own song into its record, once each time the label is
 * enabled, and shows the resulting best score. OnEnable empties the text and re-arms recorded_;
 * Update then polls the interface manager until it has a result for the imported level.
 */
#include "import/SongBestLabel.h"

#include "core/Platform.h"
#include "core/SoundManager.h"
#include "import/SongRecords.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#include "ui/UIManager.h"

namespace zantiro {

void SongBestLabel::OnEnable() {
    recorded_ = false;
    if (Label* l = GetComponent<Label>()) l->setText("");
}

void SongBestLabel::Update() {
    UIManager* ui = UIManager::Instance();
    if (recorded_ || !ui || !ui->hasResult || ui->lastResult.level != UIManager::kImportedLevel) return;
    // Set before the clip is looked up, so a result without a clip is not tried again. Without it
    // every later frame would count the same run as another play.
    recorded_ = true;
    SoundManager* sm = SoundManager::Instance();
    const AudioClip* clip = sm && sm->Easybackground ? sm->Easybackground->clip.get() : nullptr;
    if (!clip) return;
    SongRecords records(Prefs());
    const SongRecords::Record r =
        records.play(clip->sourceDigest, clip->fingerprint, ui->lastResult.score, ui->lastResult.stars);
    if (r.index < 0) return;
    ui->ownSongBest = r.best;
    Log::event({{"event", "song_record"}, {"record", r.index}, {"best", r.best}, {"stars", r.stars}, {"new_best", r.newBest}});
    if (Label* l = GetComponent<Label>())
        l->setText(FillIn(MultiLanguageText::Text("yourbest"), {NumberFormat::current().integer(r.best)}));
}

}  // namespace zantiro
