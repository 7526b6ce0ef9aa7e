/*
 * Makes the song-import components known to the registry under the names that scene data uses,
 * with pointers to the members it may fill.
 */
#include "import/ImportComponents.h"

#include "import/Browser.h"
#include "import/ImportedSongTitle.h"
#include "import/SongBestLabel.h"
#include "import/SongImporter.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace zantiro {

void registerImportComponents(ComponentRegistry& r) {
    // The strings are the keys of the scene data, so a member can be renamed freely while a
    // changed string no longer matches existing scenes. Run-time state such as currentDirectory
    // and busy is left out.
    r.add<Browser>("Browser")
        .field("extensions", &Browser::extensions)
        .field("listItemTemplate", &Browser::listItemTemplate)
        .field("upButton", &Browser::upButton)
        .field("scrollRect", &Browser::scrollRect)
        .field("folderPanel", &Browser::folderPanel)
        .field("filePanel", &Browser::filePanel)
        .field("pathLabel", &Browser::pathLabel)
        .field("messageLabel", &Browser::messageLabel)
        .field("recentRow", &Browser::recentRow)
        .field("recentPanel", &Browser::recentPanel)
        .field("recentItemTemplate", &Browser::recentItemTemplate)
        .field("recentItemWidth", &Browser::recentItemWidth)
        .field("itemHeight", &Browser::itemHeight)
        .field("maxNameChars", &Browser::maxNameChars)
        .field("folderColor", &Browser::folderColor);
    r.add<SongImporter>("SongImporter").field("browser", &SongImporter::browser);
    // No fields: it finds its Label on its own object.
    r.add<SongBestLabel>("SongBestLabel");
    r.add<ImportedSongTitle>("ImportedSongTitle").field("maxChars", &ImportedSongTitle::maxChars);
}

}  // namespace zantiro
