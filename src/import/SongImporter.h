// Turns the file chosen in the browser into the imported-song level: decodes it with the audio
// file importer while the progress shows as a percentage, then puts the clip into the sound
// service's imported-song slot and starts level 999 in level type 1 through the screen flow.
//
// A failed import leaves the browser open with the reason on its panel, so another file can be
// chosen; choices made while an import runs are ignored.
#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/AudioImporter.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class Browser;

class SongImporter : public Component {
public:
    Ref<Browser> browser;
    AudioImporter importer;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnFileSelected(const std::string& path);
    // A file that comes from outside the browser (the command line, a file dropped on the
    // window): the browser opens and the file is taken as if chosen there. False when the scene
    // has no browser.
    static bool ImportFromOutside(const std::string& path);
    // A file dropped on the window: taken as if chosen in the browser, which opens the way the
    // PLAY MY SONG control opens it (unlock, permission). Ignored during a run.
    static bool DropFile(const std::string& path);
    bool importing() const { return importing_; }
    // Imports refused since the program started (a headless --import ends on one).
    static int failures();
    // "45%" for 0.4567: the integer part of progress × 100.
    static std::string progressText(float progress);
    // The reason shown on the panel for an importer error text ("<name>: <reason>").
    static std::string reasonFor(const std::string& errorText);
    // The songs whose analysis (and fingerprint) the rhythm cache in `folder` keeps: an import
    // of the same bytes again needs only the song's first seconds decoded to start.
    static AudioImporter::KnownSongs knownSongs(std::filesystem::path folder);

private:
    Routine Import(std::string path);
    void setProgress(const std::string& text);
    void finish();

    bool importing_ = false;
};

}  // namespace zantiro
