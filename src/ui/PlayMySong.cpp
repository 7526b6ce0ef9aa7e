// The play-my-song screen: the file browser panel shown over the home screen, and closed again.
// (What it takes to get here, the unlock and the storage permission, is ShowBrowser's.)
#include "platform/engine/Log.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

namespace {

void logScreen(const char* name) { Log::event({{"event", "screen"}, {"screen", name}}); }

}  // namespace

void UIManager::OpenBrowser() {
    layout(Screen::Browser);
    logScreen("browser");  // its importer takes a dropped file waiting (SongImporter::OnEnable)
}

void UIManager::HideBrowser() {
    layout(Screen::Home);
    logHome();
}

}  // namespace zantiro
