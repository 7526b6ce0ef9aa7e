#include "ui/LoadingCover.h"

#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#include "ui/UIManager.h"

namespace zantiro {

void UIManager::showProgress(int percent) {
    if (!Progress) return;
    const std::string text = NumberFormat::current().percent(percent);
    if (Progress->text == text) return;
    Progress->setText(text);
    Log::event({{"event", "progress"}, {"text", text}});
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
