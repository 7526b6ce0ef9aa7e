/*
 * Turns scores into the text table that the leaderboard screen draws, from either of two sources.
 * Stored bests go through rows and then table, while a service's board goes straight to
 * globalTable; both fill three columns, with headings, widths and cells in the same order. Words
 * are looked up as the table is built, so a change of language needs a new table.
 */
#include "ui/LocalBoard.h"

#include "core/ScoreManager.h"
#include "localisation/MultiLanguageText.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/OnlineBoards.h"
#include "run/LevelRules.h"

namespace zantiro {

std::vector<BoardRow> LocalBoard::rows(PreferenceStore& prefs, int levelCount) {
    std::vector<BoardRow> out;
    for (int level = 1; level <= levelCount; ++level)
        for (int type : LevelRules::boardTypes()) {
            const std::string key = ScoreManager::highScoreKey(level, type);
            // A type without a score key counts as 0 and, like a level never scored in, gets no
            // row.
            const int best = key.empty() ? 0 : prefs.GetInt(key, 0);
            if (best > 0) out.push_back({level, type, best});
        }
    return out;
}

// An unknown type gives an empty key as well, so callers test for empty before looking up a text.
std::string LocalBoard::typeTextKey(int type) {
    const LevelRules* rules = LevelRules::of(type);
    return rules ? rules->boardTextKey : "";
}

BoardTable LocalBoard::table(const std::vector<BoardRow>& rows, const std::function<std::string(int)>& levelName) {
    BoardTable t;
    t.title = MultiLanguageText::Text("leaderboards");
    t.headers = {MultiLanguageText::Text("level"), MultiLanguageText::Text("mode"), MultiLanguageText::Text("best")};
    t.widths = {2.2f, 1.2f, 1};
    t.emptyText = MultiLanguageText::Text("noscoresyet");
    for (const BoardRow& r : rows) {
        std::string name = levelName(r.level);
        // A level without a name falls back to the word for level and its number, such as "Level
        // 7" in English.
        if (name.empty()) name = MultiLanguageText::Text("level") + " " + std::to_string(r.level);
        const std::string type = typeTextKey(r.type);
        // A type without a name keeps an empty cell, so the score stays in the third column.
        t.rows.push_back({std::move(name), type.empty() ? std::string() : MultiLanguageText::Text(type),
                          std::to_string(r.score)});
    }
    return t;
}

BoardTable LocalBoard::globalTable(const OnlineBoard& board, const std::string& levelName, int type) {
    BoardTable t;
    const std::string typeKey = typeTextKey(type);
    // The separator belongs to the type's part, so a type without a name leaves no doubled dot in
    // the title.
    t.title = MultiLanguageText::Text("leaderboards") + " · " + levelName +
              (typeKey.empty() ? std::string() : " · " + MultiLanguageText::Text(typeKey)) + " · " +
              MultiLanguageText::Text("boardglobal");
    t.headers = {MultiLanguageText::Text("boardrank"), MultiLanguageText::Text("boardplayer"), MultiLanguageText::Text("best")};
    t.widths = {0.8f, 2.6f, 1};
    t.emptyText = MultiLanguageText::Text("noscoresyet");
    auto row = [](const OnlineBoardEntry& e) {
        std::string name = e.name;
        if (e.you) name += " (" + MultiLanguageText::Text("boardyou") + ")";
        return std::vector<std::string>{std::to_string(e.rank), std::move(name), std::to_string(e.score)};
    };
    bool youShown = false;
    for (const OnlineBoardEntry& e : board.top) {
        t.rows.push_back(row(e));
        youShown = youShown || e.you;
    }
    // With ten top rows and the player at rank 57, theirs becomes an eleventh row; if a top row is
    // already flagged as theirs, nothing is added.
    if (board.you && !youShown) t.rows.push_back(row(*board.you));
    return t;
}

}  // namespace zantiro
