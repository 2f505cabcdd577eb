#pragma once
// The leaderboard in one SQLite file: table scores (one row per board and player) and table refusals.
// Every statement is prepared with its values bound, never built from them.

#include <filesystem>
#include <memory>
#include <string>

#include "leaderboard/score_store.h"

namespace nm::leaderboard {

std::unique_ptr<ScoreStore> openSqliteScoreStore(const std::filesystem::path& path, std::string& error);

}  // namespace nm::leaderboard
