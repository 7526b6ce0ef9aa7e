// The online leaderboards as the game reads them: the top of a song's board for a level type
// and this player's place on it, asked for in the background. A built-in level's board is
// found by its number, the player's own song's by its acoustic fingerprint. The answer comes on
// the main thread; `reached` false when no service answered.
#pragma once

#include <cstdint>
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

// Which song's board: a built-in level (level > 0), else the song with this fingerprint.
struct BoardSong {
    int level = 0;
    std::vector<uint32_t> fingerprint;
};

class OnlineBoards {
public:
    virtual ~OnlineBoards() = default;
    virtual void fetchBoard(const BoardSong& song, int type, int top, std::function<void(const OnlineBoard&)> done) = 0;
};

}  // namespace zantiro
