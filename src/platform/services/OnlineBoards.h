// The online leaderboards as the game reads them: the top of a built-in level's board for a
// level type and this player's place on it, asked for in the background. The answer comes on
// the main thread; `reached` false when no service answered.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zantiro {

struct OnlineBoardEntry {
    long long rank = 0;
    std::string name;
    long long score = 0;
    bool you = false;
};

struct OnlineBoard {
    bool reached = false;
    long long size = 0;  // players on the board
    std::vector<OnlineBoardEntry> top;
    std::optional<OnlineBoardEntry> you;  // this player's row, when on the board
};

class OnlineBoards {
public:
    virtual ~OnlineBoards() = default;
    virtual void fetchBoard(int level, int type, int top, std::function<void(const OnlineBoard&)> done) = 0;
};

}  // namespace zantiro
