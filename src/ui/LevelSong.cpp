/*
 * Plays one song preview at a time for a row of controls. A tap enters PlayLevelSong, which either
 * stops that entry or resets the whole row and starts PlayAudioClip, a coroutine that waits for
 * the download and then watches the music player frame by frame. IsPlaying runs parallel to
 * LevelPlayBtns and is true from the tap on, so it covers the download as well as the playing.
 * Awake must have sized it before a tap, a reset or a disable comes in. A stop from outside
 * cancels the coroutine and restores the controls itself; the coroutine's own tail does so when
 * playback ends.
 */
#include "ui/LevelSong.h"

#include <cmath>
#include <functional>

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/SongPreview.h"
#include "core/SoundManager.h"
#include "localisation/NumberFormat.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace zantiro {

namespace {

Label* progressLabel(SceneObject* control) {
    if (!control) return nullptr;
    Transform* t = control->transform().Find("SongProgress");
    return t ? t->gameObject().GetComponent<Label>() : nullptr;
}

void stopMusic() {
    if (SoundManager* sm = SoundManager::Instance()) sm->StopMusic();
}

}  // namespace

// The cast drops the fraction: 0.999 gives 99, so 100 appears only once everything has been
// fetched.
std::string LevelSong::progressText(float fraction) {
    return NumberFormat::current().percent(static_cast<int>(fraction * 100));
}

void LevelSong::Awake() {
    IsPlaying.resize(LevelPlayBtns.size(), false);
    for (size_t k = 0; k < LevelPlayBtns.size(); ++k) {
        SceneObject* o = LevelPlayBtns[k].get();
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b) {
            Log::error("song preview " + std::to_string(k) + ": not a control");
            // A bad entry is skipped, not removed, because the index is also the song number; the
            // helpers below accept a null entry for the same reason.
            continue;
        }
        const int no = static_cast<int>(k);
        // Passing this as the owner is what lets OnDestroy take the handler off again, so no
        // control calls a destroyed object.
        b->onClick.subscribe([this, no] { PlayLevelSong(no); }, this);
    }
}

void LevelSong::OnDestroy() {
    for (auto& r : LevelPlayBtns)
        if (Button* b = r ? r->GetComponent<Button>() : nullptr) b->onClick.unsubscribeOwner(this);
}

// The list leaves the screen (BACK, or a run starting): its preview goes with it, so a download
// that finishes late never plays over the run.
void LevelSong::OnDisable() {
    bool any = false;
    for (bool p : IsPlaying) any = any || p;
    // stopMusic stops whatever the shared player holds, so without this check closing the list
    // would also silence music that is no preview.
    if (!any) return;
    // Ended here, the coroutine never reaches its tail, which would log a second stop with the
    // reason "ended".
    StopAllRoutines();
    stopMusic();
    ResetButtons();
    Log::event({{"event", "preview"}, {"state", "stopped"}, {"why", "list closed"}});
}

void LevelSong::showLook(int k, bool playing) {
    SceneObject* o = LevelPlayBtns[static_cast<size_t>(k)].get();
    if (!o) return;
    if (Transform* t = o->transform().Find(Play)) t->gameObject().SetActive(!playing);
    if (Transform* t = o->transform().Find(Pause)) t->gameObject().SetActive(playing);
}

void LevelSong::colour(int k) {
    SceneObject* o = LevelPlayBtns[static_cast<size_t>(k)].get();
    if (!o || o->CompareTag("White")) return;
    if (Image* im = o->GetComponent<Image>()) im->color = kPreviewColour;
}

SceneObject* LevelSong::played(int k) const {
    SceneObject* o = LevelPlayBtns[static_cast<size_t>(k)].get();
    Transform* t = o ? o->transform().Find(Played) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

Image* LevelSong::playedFill(int k) const {
    SceneObject* ring = played(k);
    Transform* t = ring ? ring->transform().Find("Fill") : nullptr;
    return t ? t->gameObject().GetComponent<Image>() : nullptr;
}

void LevelSong::hideProgress(int k) {
    if (Label* l = progressLabel(LevelPlayBtns[static_cast<size_t>(k)].get())) l->gameObject().SetActive(false);
    if (SceneObject* ring = played(k)) ring->SetActive(false);
}

void LevelSong::PlayLevelSong(int no) {
    if (no < 0 || no >= static_cast<int>(LevelPlayBtns.size())) return;
    // PlaySound is the tap guard: true means taps are being ignored until StartAgain clears it. An
    // ignored tap returns before the Invoke below, so it does not lengthen the wait, and a bad
    // index never sets the guard.
    if (PlaySound) return;
    PlaySound = true;
    const size_t k = static_cast<size_t>(no);
    if (IsPlaying[k]) {
        IsPlaying[k] = false;
        showLook(no, false);
        stopMusic();
        hideProgress(no);
        StopAllRoutines();  // an unfinished download is abandoned with its request
        stopMusic();
        Log::event({{"event", "preview"}, {"song", no}, {"state", "stopped"}});
    } else {
        // The order matters: ResetButtons clears every flag, so it has to run before this entry's
        // is set, and StopAllRoutines has to come before StartRoutine or it would end the new
        // preview too.
        ResetButtons();
        StopAllRoutines();
        stopMusic();
        StartRoutine(PlayAudioClip(no));
        IsPlaying[k] = true;
        showLook(no, true);
        Log::event({{"event", "preview"}, {"song", no}, {"state", "downloading"}});
    }
    colour(no);
    Invoke(&LevelSong::StartAgain, kTapGuardSeconds);
}

void LevelSong::ResetButtons() {
    for (size_t k = 0; k < LevelPlayBtns.size(); ++k) {
        IsPlaying[k] = false;
        showLook(static_cast<int>(k), false);
        hideProgress(static_cast<int>(k));
        colour(static_cast<int>(k));
    }
}

Routine LevelSong::PlayAudioClip(int no) {
    Label* label = progressLabel(LevelPlayBtns[static_cast<size_t>(no)].get());
    // Kept as a Ref and fetched again at each use, since the label may go away while the routine
    // is suspended.
    Ref<Label> progress = label ? Ref<Label>(label) : Ref<Label>();
    if (Label* l = progress.get()) {
        l->gameObject().SetActive(true);
        l->setText("0%");
    }
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    if (!pc) {
        Log::error("song preview: no song " + std::to_string(no));
        co_return;
    }
    // Named, not temporaries of the co_await: the compiler mishandles temporaries that live
    // across a nested routine's suspension.
    std::function<void(float)> fetched = [no, progress](float fraction) {
        Label* l = progress.get();
        if (!l) return;
        const std::string text = progressText(fraction);
        // Fractions arrive more finely than the text changes: 0.371 and 0.379 both read 37%, so
        // the second neither redraws nor logs.
        if (l->text == text) return;
        l->setText(text);
        Log::event({{"event", "preview_progress"}, {"song", no}, {"text", text}});
    };
    ClipPtr clip;
    Routine stream = streamSongPreview(*pc, no, std::move(fetched), &clip);
    co_await std::move(stream);
    if (Label* l = progress.get()) l->gameObject().SetActive(false);
    if (!clip) co_return;
    Log::event({{"event", "preview"}, {"song", no}, {"state", "playing"}, {"seconds", clip->lengthSeconds()}});
    Image* fill = playedFill(no);
    Ref<Image> heard = fill ? Ref<Image>(fill) : Ref<Image>();
    if (fill) fill->setFill(0);
    if (SceneObject* ring = played(no)) ring->SetActive(true);
    // Until the song has been heard to its end, or something else took the music player over.
    const double length = clip->lengthSeconds();
    for (;;) {
        co_await NextFrame{};
        SoundManager* music = SoundManager::Instance();
        AudioSource* player = music ? music->bgmSource.get() : nullptr;
        // The clip comparison notices another song in the same player. A paused player still
        // counts as playing, so a pause does not end the preview.
        if (!player || player->clip != clip || (!player->isPlaying() && !player->isPaused())) break;
        // 45 s into a 180 s song fills a quarter of the ring; a clip of zero length leaves it
        // empty instead of dividing by zero.
        if (Image* r = heard.get()) r->setFill(length > 0 ? static_cast<float>(player->time() / length) : 0);
    }
    // Reached only when the loop ends by itself. The music is not stopped here, as the player may
    // already hold someone else's clip.
    IsPlaying[static_cast<size_t>(no)] = false;
    showLook(no, false);
    hideProgress(no);
    Log::event({{"event", "preview"}, {"song", no}, {"state", "stopped"}, {"why", "ended"}});
}

}  // namespace zantiro
