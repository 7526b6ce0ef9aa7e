/*
 * Downloads one song across frames as a coroutine, then puts its clip into a sound slot and starts
 * it. The index and file name are checked before a request is made, the request is polled once a
 * frame, and its result is copied out before playback. Each way out before the music starts leaves
 * the caller's clip null.
 */
#include "core/SongPreview.h"

#include <string>
#include <utility>

#include "core/PlayerController.h"
#include "core/RunSong.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/http/AudioRequest.h"
#include "run/BackgroundWork.h"

namespace zantiro {

Routine streamSongPreview(const PlayerController& songs, int no, std::function<void(float)> fetched, ClipPtr* played) {
    // Cleared first, so no early exit below can leave an earlier clip in place.
    if (played) *played = nullptr;
    HttpClient* http = Engine::current().services().http;
    const bool known = no >= 0 && no < static_cast<int>(songs.Songname.size()) &&
                       DataFolder::isSongFileName(songs.Songname[static_cast<size_t>(no)]);
    if (!http || !known) {
        Log::error("song preview: no song " + std::to_string(no));
        co_return;
    }
    // The address is built into a local string here because `songs` is a reference and may not
    // outlive the waits below.
    const std::string url = songBaseUrl() + songs.Songname[static_cast<size_t>(no)];
    ClipPtr clip;
    bool networkError = false;
    std::string error;
    {
        BackgroundWork::Scope busy;  // the headless clock keeps pace with the download
        AudioRequest request(*http, url);
        for (;;) {
            co_await NextFrame{};
            // Tested before reporting, so `fetched` is not called for the frame that finds the
            // download done and may never hear a full share.
            if (request.isDone()) break;
            if (fetched) fetched(request.progress());
        }
        // The request ends with this block, so its results must be copied out first.
        networkError = request.isNetworkError();
        error = request.error();
        clip = request.clip();
    }
    if (networkError || !clip) {
        // A reply that is not audio (an error page) has nothing to play either.
        const bool notAudio = !networkError && error.empty();
        Log::error("song preview: " + (notAudio ? std::string("the reply is not audio") : error));
        co_return;
    }
    SoundManager* sm = SoundManager::Instance();
    if (!sm || !sm->Easybackground) co_return;
    sm->Easybackground->clip = clip;
    sm->PlayMusic(sm->Easybackground, false);
    // Moved only now, as the slot above already holds its own reference to the clip.
    if (played) *played = std::move(clip);
}

}  // namespace zantiro
