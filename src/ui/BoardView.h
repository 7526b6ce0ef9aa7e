// A full-screen table over the game's interface: a title, column headings, rows of cells in a
// scrolling list, a line for an empty table and a close control. The leaderboards and the
// achievements are shown with it; whoever has rows (the local store, a board service) fills a
// BoardTable and shows it. One view at a time: showing another replaces it. Escape closes it
// (the interface manager's back handling asks `close` first).
#pragma once

#include <string>
#include <vector>

namespace zantiro {

class SceneObject;

struct BoardTable {
    std::string title;
    std::vector<std::string> headers;          // one per column
    std::vector<float> widths;                 // shares of the row per column; empty: equal
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> dimmed;                  // per row (achievements not yet earned); empty: none
    std::string emptyText;                     // stands in for an empty table
    std::string note;                          // a line under the list ("" : none)
};

class BoardView {
public:
    static constexpr const char* kName = "BoardView";
    static constexpr float kRowHeight = 46;

    // Builds the view as the last child of `canvas`, so it is drawn over everything else there.
    static SceneObject* show(SceneObject& canvas, const BoardTable& table);
    // True when a view was shown (and is now closed).
    static bool close(SceneObject& canvas);
    static SceneObject* find(SceneObject& canvas);
};

}  // namespace zantiro
