#pragma once
// Where the leaderboard keeps its tables: SQLite in a file, or Redis sorted sets shared by several
// services. Every back end gives the same table for the same scores: per board (mode, scene) the best
// score of each player, by points (most first), then by player name (bytewise) between equal points.
// One thread uses a store at a time.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "leaderboard/score.h"

namespace nm::leaderboard {

class ScoreStore {
public:
  virtual ~ScoreStore() = default;

  // Keeps the score when it beats the player's best on its board (an equal one keeps the earlier).
  // True when it became the player's best, false when it did not; nullopt when the store failed (error()).
  virtual std::optional<bool> record(const Score& score) = 0;
  // Keeps the refusal, dropping the oldest past kKeptRefusals. False when the store failed.
  virtual bool refuse(const Refusal& refusal) = 0;
  // The boards the query names, by mode then scene, each its best `top` rows in order; nullopt on failure.
  virtual std::optional<std::vector<Score>> top(const TableQuery& query) = 0;
  // The newest `count` refusals, newest first; nullopt on failure.
  virtual std::optional<std::vector<Refusal>> refusals(std::size_t count) = 0;

  // What went wrong last.
  const std::string& error() const { return error_; }

protected:
  std::string error_;
};

// "redis://HOST:PORT" opens Redis there; anything else is the path of a SQLite file, made when missing.
// Null, with the reason in `error`, when the store cannot be opened.
std::unique_ptr<ScoreStore> openScoreStore(const std::string& where, std::string& error);

}  // namespace nm::leaderboard
