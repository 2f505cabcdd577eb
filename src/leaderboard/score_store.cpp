#include "leaderboard/score_store.h"

#include <charconv>
#include <string_view>

#include "leaderboard/redis_score_store.h"
#include "leaderboard/sqlite_score_store.h"

namespace nm::leaderboard {

std::unique_ptr<ScoreStore> openScoreStore(const std::string& where, std::string& error) {
  constexpr std::string_view kRedis = "redis://";
  if (!where.starts_with(kRedis)) return openSqliteScoreStore(where, error);
  const std::string_view address = std::string_view(where).substr(kRedis.size());
  const auto colon = address.rfind(':');
  int port = 0;
  const char* portEnd = address.data() + address.size();
  // The number must run to the very end, so 6379x is refused; an empty or overflowing port leaves
  // 0 and fails the range test.
  if (colon == std::string_view::npos || colon == 0 ||
      std::from_chars(address.data() + colon + 1, portEnd, port).ptr != portEnd || port < 1 || port > 65535) {
    error = "not a Redis address (redis://HOST:PORT): " + where;
    return nullptr;
  }
  return openRedisScoreStore(std::string(address.substr(0, colon)), port, error);
}

}  // namespace nm::leaderboard
