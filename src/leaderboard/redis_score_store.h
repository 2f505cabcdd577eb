#pragma once
// The leaderboard in Redis, shared by every service that names the same server. Per board, a sorted set
// nearmiss:board:<mode>:<scene> of player names scored by minus their points (so that an ascending range
// gives most points first and equal points by name) and a hash nearmiss:score:<mode>:<scene>:<player>
// of the row; the set nearmiss:boards names the boards; the list nearmiss:refusals holds the refusals as
// JSON, newest first. A best is replaced atomically, by one server-side script. Every value travels as
// its own argument, never inside a command's text.

#include <memory>
#include <string>

#include "leaderboard/score_store.h"

namespace nm::leaderboard {

std::unique_ptr<ScoreStore> openRedisScoreStore(const std::string& host, int port, std::string& error);

}  // namespace nm::leaderboard
