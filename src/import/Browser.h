// The in-game file browser of the play-my-song panel: lists the subdirectories of the current
// directory and the files whose extension is accepted, walks up and down the tree (never above
// the storage root), falls back to the file-system roots, and raises FileSelected with the full
// path of the chosen file. Works by touch, by the back key and by keyboard/gamepad selection.
//
// Items are added one per panel per frame tick, so a folder of thousands of files fills in over
// frames. Folders sit above files (two panels in one scrolling view). Built once, when the panel
// first becomes active; hiding and showing it keeps the listing.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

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
    float itemHeight = 64;    // canvas units per list item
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

    void BuildContent();
    void ClearContent();
    void AddFileItem(int index);
    void AddDirectoryItem(int index);

    // The listing order: by file name, case aside, runs of digits by their value.
    static bool namedBefore(const std::string& a, const std::string& b);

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
    // Items on screen in each panel (tests, benchmarks).
    int fileItemCount() const { return filesAdded_; }
    int directoryItemCount() const { return directoriesAdded_; }

private:
    Routine refreshFiles();
    Routine refreshDirectories();
    void startRefresh();
    SceneObject* addItem(const std::string& text, SceneObject* panel, int index);
    void layoutPanels();
    StoragePaths* storage() const;
    bool ownsSelection() const;

    int filesAdded_ = 0;
    int directoriesAdded_ = 0;
    bool built_ = false;
};

}  // namespace zantiro
