#include "import/SongImporter.h"

#include "import/SongRecords.h"

#include <atomic>
#include <cmath>
#include <filesystem>

#include "run/BackgroundWork.h"
#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "import/Browser.h"
#include "import/ImportedSongTitle.h"
#include "import/SongRecords.h"
#include "import/DisplayText.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/files/StoragePaths.h"
#include "platform/rhythm/RhythmCache.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

namespace {

struct Reason {
    const char* marker;   // in the importer's error text
    const char* key;      // the words in the player's language
    const char* english;  // when the table has no text (a scene without the translation store)
};

// First match wins; the importer's texts are "<file name>: <reason>".
constexpr Reason kReasons[] = {
    {"file not found", "songgone", "The file is no longer there. It may have been moved or deleted."},
    {"empty file", "songempty", "The file is empty."},
    {"truncated", "songcut", "The file is cut short: it is damaged or was not copied completely."},
    {"too long", "songtoolong", "The song is too long: songs of up to 15 minutes can be played."},
    {"is a directory", "songisfolder", "This is a folder, not a song."},
    {"not a regular file", "songnotfile", "This is not a song file."},
    {"Permission denied", "songnopermission", "The file cannot be read: permission denied."},
    {"cannot open", "songunreadable", "The file cannot be read."},
    {"cannot read", "songunreadable", "The file cannot be read."},
};
// Kept out of kReasons because reasonFor() falls back on it only after every marker has failed to
// match.
constexpr Reason kNotAudio{"", "songnotaudio", "This file is not a song the game can play."};

// The store answers an absent key with an empty string, so an empty result selects the built-in
// English.
std::string words(const Reason& r) {
    std::string text = MultiLanguageText::GetStringForLabel(r.key);
    return text.empty() ? r.english : text;
}

}  // namespace

void SongImporter::Awake() {
    // The subscription lasts until OnDestroy(), not just while the panel is open, which is why
    // OnFileSelected() checks for itself that the component is active.
    if (Browser* b = browser.get()) b->FileSelected.subscribe([this](const std::string& p) { OnFileSelected(p); }, this);
}

void SongImporter::OnDestroy() {
    if (Browser* b = browser.get()) b->FileSelected.unsubscribeOwner(this);
}

// Closing the panel stops the routine: the import goes with it, and the browser takes choices again.
// The browser opening: a file dropped on the window while PLAY MY SONG was still locked is
// imported now.
void SongImporter::OnEnable() {
    UIManager* ui = UIManager::Instance();
    if (!ui || ui->pendingImport().empty()) return;
    const std::string path = ui->pendingImport();
    ui->waitToImport("");
    OnFileSelected(path);
}

// Closing the panel stops the routine: the import goes with it, and the browser takes choices again.
void SongImporter::OnDisable() {
    if (!importing_) return;
    importer.cancel();
    finish();
}

void SongImporter::OnFileSelected(const std::string& path) {
    // There is one importer for all choices, so a second routine must not start while the first
    // still polls it.
    if (importing_ || !isActiveAndEnabled()) {
        Log::info("import: " + std::string(importing_ ? "already importing" : "the browser is closed") + "; ignoring " +
                  validUtf8(StoragePaths::fileName(path)));
        return;
    }
    SoundManager* sm = SoundManager::Instance();
    // The previous import's clip goes before the next decode starts, so two songs are never held.
    // (The slot may also hold one from before this scene was rebuilt, which the importer no
    // longer knows about.)
    if (sm && sm->Easybackground && (importer.done() || sm->Easybackground->clip)) sm->Easybackground->clip.reset();
    StartRoutine(Import(path));
}

bool SongImporter::ImportFromOutside(const std::string& path) {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->Browser) return false;
    // The browser has to open first: OnFileSelected() ignores a path while its component is
    // inactive.
    ui->OpenBrowser();
    SongImporter* importer = ui->Browser->GetComponentInChildren<SongImporter>();
    if (!importer) return false;
    std::error_code ec;
    // Makes a command-line path independent of the working directory: "songs/../a.mp3" given in
    // /home/x becomes /home/x/a.mp3. With the error code passed in, a failure does not throw, and
    // the path is then used as it was given.
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    importer->OnFileSelected(ec ? path : full.lexically_normal().string());
    return true;
}

bool SongImporter::DropFile(const std::string& path) {
    UIManager* ui = UIManager::Instance();
    GameManager* gm = GameManager::Instance();
    if (!ui || !ui->Browser) return false;
    if (gm && gm->gameState() != GameState::Prepare && gm->gameState() != GameState::GameOver) {
        Log::info("import: a run is under way; the dropped file is ignored");
        return false;
    }
    // The way PLAY MY SONG goes: the unlock and the storage permission first. Until the browser
    // is open the file waits with the interface manager, which imports it when it opens.
    ui->waitToImport(path);
    ui->ShowBrowser();
    if (!ui->Browser->activeInHierarchy()) {
        Log::info("import: the dropped file waits for PLAY MY SONG to open");
        return true;
    }
    if (ui->pendingImport().empty()) return true;  // opening the browser imported it
    ui->waitToImport("");
    SongImporter* importer = ui->Browser->GetComponentInChildren<SongImporter>();
    if (!importer) return false;
    importer->OnFileSelected(path);
    return true;
}

namespace {
std::atomic<int> gFailures{0};
}  // namespace

int SongImporter::failures() { return gFailures.load(); }

std::string SongImporter::progressText(float progress) {
    return NumberFormat::current().percent(static_cast<int>(std::trunc(progress * 100.0f)));
}

AudioImporter::KnownSongs SongImporter::knownSongs(std::filesystem::path folder) {
    return [folder = std::move(folder)](const std::string& digest, std::vector<uint32_t>& fingerprint) {
        return RhythmCache(folder).fingerprint(digest, fingerprint);
    };
}

std::string SongImporter::reasonFor(const std::string& errorText) {
    // The order of the rows matters when a text holds two markers: one with both "Permission
    // denied" and "cannot open" gets the permission message, because that row comes first.
    for (const Reason& r : kReasons)
        if (errorText.find(r.marker) != std::string::npos) return words(r);
    return words(kNotAudio);
}

void SongImporter::setProgress(const std::string& text) {
    UIManager* ui = UIManager::Instance();
    // The routine calls this every frame, so comparing with the label's text first limits the log
    // to one progress event per new percentage.
    if (ui && ui->Progress && ui->Progress->text != text) {
        ui->Progress->setText(text);
        Log::event({{"event", "progress"}, {"text", text}});
    }
    if (Browser* b = browser.get()) b->showMessage(text);
}

void SongImporter::finish() {
    importing_ = false;
    if (Browser* b = browser.get()) b->busy = false;
}

Routine SongImporter::Import(std::string path) {
    importing_ = true;
    if (Browser* b = browser.get()) {
        b->busy = true;
        b->showMessage("");
    }
    BackgroundWork::Scope busy;  // a headless clock waits for the decode instead of racing past it
    Log::event({{"event", "import_start"}, {"file", validUtf8(StoragePaths::fileName(path))}});
    StoragePaths* storage = engine().services().storage;
    importer.setKnownSongs(storage ? knownSongs(DataFolder::rhythmCache(storage->dataFolder())) : nullptr);
    importer.start(path);
    // At least one frame passes, however quickly the worker ends: the import always reads as
    // under way once chosen, whatever the thread timing.
    for (;;) {
        setProgress(progressText(importer.progress()));
        co_await NextFrame{};
        if (importer.done() || importer.error()) break;
    }
    if (importer.error()) {
        const std::string text = importer.errorText();
        Log::error("import: " + text);
        const std::string words = reasonFor(text);
        Log::event({{"event", "import_error"}, {"file", validUtf8(StoragePaths::fileName(path))}, {"error", validUtf8(text)},
                    {"message", words}});
        finish();
        gFailures.fetch_add(1);
        if (Browser* b = browser.get()) b->showMessage(validUtf8(StoragePaths::fileName(path)) + ": " + words);
        co_return;
    }
    ClipPtr clip = importer.clip();
    finish();
    UIManager* ui = UIManager::Instance();
    SoundManager* sm = SoundManager::Instance();
    Log::event({{"event", "import_done"}, {"file", validUtf8(StoragePaths::fileName(path))},
                {"seconds", clip ? clip->lengthSeconds() : 0.0}});
    Browser::rememberRecent(path);
    if (ScoreManager* sc = ScoreManager::Instance()) sc->TypeOfLevel = 1;
    if (sm && sm->Easybackground) sm->Easybackground->clip = clip;
    // Home's LAST PLAYED names the player's song by its title from now on.
    if (const std::string title = ImportedSongTitle::textFor(clip.get(), 48); !title.empty())
        Prefs().SetString(UIManager::kLastPlayedKey, title);
    if (ui) {
        // The player's record on this song, for the leaderboards (found by fingerprint: another
        // file of the same recording keeps it).
        ui->ownSongBest = -1;
        if (clip && (!clip->fingerprint.empty() || !clip->sourceDigest.empty())) {
            const SongRecords::Record r = SongRecords(Prefs()).find(clip->sourceDigest, clip->fingerprint);
            if (r.index >= 0) ui->ownSongBest = r.best;
        }
        ui->StoreLevel = UIManager::kImportedLevel;
        ui->WhichTypeGame(1);
        hide(ui->Browser);
    }
}

}  // namespace zantiro
