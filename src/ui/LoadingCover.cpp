// The loading cover as the run controller's song goes: the percentage, why the song cannot play
// and the way back in; and the screens the song's start and a pause touch.
#include "ui/LoadingCover.h"

#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

void UIManager::showProgress(int percent) {
    if (!Progress) return;
    const std::string text = NumberFormat::current().percent(percent);
    if (Progress->text == text) return;
    Progress->setText(text);
    Log::event({{"event", "progress"}, {"text", text}});
}

void UIManager::showSongFailure(PlayerController& pc, SongFailure failure, int httpStatus) {
    // The level-type panel goes as at a hand-over: it would cover the reason and the way out.
    HideGameOptions();
    show(loadingScreen);
    // Nothing is loading any more: the percentage would say otherwise (it keeps its text).
    if (pc.songMessage) hide(Progress);
    Label* line = pc.songMessage ? pc.songMessage.get() : Progress.get();
    if (!line) return;
    const std::string text = songFailureText(failure, httpStatus);
    line->gameObject().SetActive(true);
    line->setText(text);
    Log::event({{"event", "song_message"}, {"text", text}});
}

void UIManager::showNoInternet(PlayerController& pc, const std::string& probeUrl) {
    HideGameOptions();  // it would cover the panel and the way out
    show(loadingScreen, Internet);
    Log::event({{"event", "no_internet"}, {"probe", probeUrl}, {"progress", Progress ? Progress->text : std::string()}});
    if (pc.songMessage) hide(Progress);
}

void UIManager::showLoadingAgain() {
    hide(Internet);
    show(Progress);
}

void UIManager::showSuggestion(int level) {
    if (!ButtonOver1) return;
    ButtonOver1->gameObject().setName(std::to_string(level));
    show(ButtonOver1);
}

void UIManager::holdRun() {
    // Behind a cover (loading, hold-to-play, how-to) the music is not going anyway.
    auto showing = [](const Panel& panel) { return panel && panel->activeSelf(); };
    if (showing(SwipeToBegin) || showing(loadingScreen) || showing(HowToPlay)) return;
    if (SoundManager* sm = SoundManager::Instance()) sm->PauseMusic();
    show(SwipeToBegin);
}

std::string songFailureText(SongFailure failure, int httpStatus) {
    const char* key = "";
    switch (failure) {
        case SongFailure::NoInternet: key = "nointernet"; break;
        case SongFailure::UnexpectedProbePage: key = "songprobepage"; break;
        case SongFailure::NotFound: key = "songnotfound"; break;
        case SongFailure::ServerError: key = "songservererror"; break;
        case SongFailure::Redirects: key = "songredirects"; break;
        case SongFailure::Interrupted: key = "songinterrupted"; break;
        case SongFailure::Unreachable: key = "songunreachable"; break;
        case SongFailure::Stalled: key = "songstalled"; break;
        case SongFailure::TooSlow: key = "songtooslow"; break;
        // What the player can do about either is wait for the server to be mended.
        case SongFailure::TooLarge:
        case SongFailure::RedirectElsewhere: key = "songservererror"; break;
        case SongFailure::Secure: key = "songsecure"; break;
        case SongFailure::DiskFull: key = "songdiskfull"; break;
        case SongFailure::CannotSave: key = "songcannotsave"; break;
        case SongFailure::Damaged: key = "songdamaged"; break;
        case SongFailure::TooLong: key = "songtoolong"; break;
        case SongFailure::Unreadable: key = "cachedsongunreadable"; break;
        case SongFailure::NoRhythm: key = "songnorhythm"; break;
        case SongFailure::LevelDamaged: key = "leveldamaged"; break;
        case SongFailure::NoSong: key = "songslotempty"; break;
        case SongFailure::AnalysisFailed: key = "songanalysisfailed"; break;
    }
    std::string text = MultiLanguageText::Text(key);
    // The status helps whoever the player asks; it reads the same in every language.
    if (httpStatus > 0) text += " (HTTP " + std::to_string(httpStatus) + ")";
    return text;
}

}  // namespace zantiro
