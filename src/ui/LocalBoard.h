// The leaderboards as this machine knows them: the player's best score in each built-in level and
// level type, read from the preference store (the same bests the level list and the results
// show), and the table the leaderboard screen draws from such rows. A board service with rows of
// its own feeds the same table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/BoardView.h"

namespace zantiro {

class PreferenceStore;
struct OnlineBoard;

struct BoardRow {
    int level = 0;
    int type = 0;
    long long score = 0;
    bool operator==(const BoardRow&) const = default;
};

class LocalBoard {
public:
    // Every level 1..levelCount and type with a best above 0, by level, then type.
    static std::vector<BoardRow> rows(PreferenceStore& prefs, int levelCount);
    // The text key of a level type's name ("normal", ...); empty for the imported song's type.
    static std::string typeTextKey(int type);
    // Title, headings and cells in the current language; `levelName` names a level number.
    static BoardTable table(const std::vector<BoardRow>& rows, const std::function<std::string(int)>& levelName);
    // A board service's board of one level and type: rank, player and best, this player's row
    // marked (and added under the top when below it); the title says it is everyone's.
    static BoardTable globalTable(const OnlineBoard& board, const std::string& levelName, int type);
};

}  // namespace zantiro
