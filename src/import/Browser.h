// The in-game file browser of the play-my-song panel: lists the subdirectories of the current
// directory and the files whose extension is accepted, walks up and down the tree (never above
// the storage root), falls back to the file-system roots, and raises FileSelected with the full
// path of the chosen file. Works by touch, by the back key and by keyboard/gamepad selection.
//
// A folder is read and sorted on a worker, so a folder of thousands of files never holds up a
// frame. The list is virtual: only the rows that show (and one beyond each end, where the keys
// step next) exist as interface elements, and scrolling hands the rows leaving the view to the
// entries coming into it, so the interface's walk costs the view, not the folder. Folders sit
// above files (two panels in one scrolling view). Built once, when the panel first becomes
// active; hiding and showing it keeps the listing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/engine/Worker.h"

namespace zantiro {

class Label;
class ScrollView;
class StoragePaths;

class Browser : public Component {
public:
    Event<std::string> FileSelected;

    // ---- set in the scene
    std::vector<std::string> extensions;  // leading dot, matched exactly (case-sensitive)
    Template listItemTemplate;            // a button with a Label among its children
    Ref<SceneObject> upButton;            // its click goes to Up()
    Ref<ScrollView> scrollRect;
    Ref<SceneObject> folderPanel, filePanel;
    Ref<Label> pathLabel;     // the directory shown (optional)
    Ref<Label> messageLabel;  // why a listing or an import failed (optional)
    // The recent-songs row: the last songs imported that still exist, newest first (optional).
    Ref<SceneObject> recentRow;    // shown only when there is one
    Ref<SceneObject> recentPanel;  // parent of its items, laid out left to right
    Template recentItemTemplate;
    float recentItemWidth = 230;
    float itemHeight = 64;    // canvas units per list row
    int maxNameChars = 56;    // longer names lose their middle
    Color folderColor{0.2f, 0.3f, 0.5f, 1};  // folder items stand out from file items

    // ---- state
    std::string currentDirectory;
    std::vector<std::string> drives;
    std::vector<std::string> directories;
    std::vector<std::string> files;
    bool selectDrive = false;
    bool scrolling = false;
    // Choices are ignored while the song importer works on one (set by it).
    bool busy = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    void Up();
    void OnFileSelected(int index);
    void OnDirectorySelected(int index);

    // Reads the current directory (on a worker; the list shows once it is read) or the roots.
    void BuildContent();
    void ClearContent();
    // The folder is still being read.
    bool reading() const { return reader_.has_value(); }

    // The listing order: by file name, case aside, runs of digits by their value.
    static bool namedBefore(const std::string& a, const std::string& b);
    // The same on names already taken from their paths `a` and `b`.
    static bool nameBefore(const std::string& nameA, const std::string& nameB, const std::string& a, const std::string& b);

    static constexpr int kMaxRecent = 10;
    // Remembers a song imported (front of the list, at most kMaxRecent, "RecentSongs").
    static void rememberRecent(const std::string& path);
    // The remembered songs that still exist, newest first.
    static std::vector<std::string> recentSongs();
    std::vector<std::string> recent;  // what the row shows
    void OnRecentSelected(int index);
    void BuildRecent();

    // The text under the list: a failure in words, or "" to clear it.
    void showMessage(const std::string& text);
    // Rows that exist in each panel (tests, benchmarks).
    int fileItemCount() const { return fileRows_.active(); }
    int directoryItemCount() const { return folderRows_.active(); }

    struct Listed;  // what a worker read

private:
    // One panel's rows: a ring of interface elements, slot k showing the entry of the window
    // whose index is k modulo the ring's size.
    struct Rows {
        std::vector<Ref<SceneObject>> objects;
        std::vector<int> shown;  // the entry each slot shows, -1 none
        int active() const;
    };
    void showRows();
    void bindRows(Rows& rows, SceneObject* panel, int first, int last, bool folders);
    int rowCapacity() const;
    float viewHeight() const;
    void takeListing();
    void stopReading();
    void layoutPanels();
    StoragePaths* storage() const;
    bool ownsSelection() const;

    Rows folderRows_, fileRows_;
    float rowTop_ = 0;  // the template's own offset from its panel's top
    std::optional<Worker> reader_;
    std::shared_ptr<Listed> listed_;
    std::vector<Worker> retired_;  // readers of folders left before they were read
    float readingSeconds_ = 0;     // real time the current reader has taken
    bool built_ = false;
};

}  // namespace zantiro
