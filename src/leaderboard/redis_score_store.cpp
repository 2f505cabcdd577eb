/*
 * Keeps the score tables and the refusals in Redis over one blocking hiredis connection. Reads and
 * writes alike pass through command(), which returns null and leaves the reason in error_, so that
 * callers only turn a null or an unexpected reply into their own failure value. record() updates
 * the board's sorted set, the player's row and the set of board names in one script; top() follows
 * them the other way, from board names to ranked players to rows.
 */
#include "leaderboard/redis_score_store.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace nm::leaderboard {
namespace {

// KEYS: board, row, board index. ARGV: player, minus points, the row's fields, the board's name.
constexpr const char* kRecordScript = R"lua(
local best = redis.call('ZSCORE', KEYS[1], ARGV[1])
if best and tonumber(best) <= tonumber(ARGV[2]) then return 0 end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[1])
redis.call('HSET', KEYS[2], 'points', ARGV[3], 'km', ARGV[4], 'nearMisses', ARGV[5], 'car', ARGV[6],
           'seed', ARGV[7], 'recordedAt', ARGV[8])
redis.call('SADD', KEYS[3], ARGV[9])
return 1
)lua";

constexpr const char* kBoards = "nearmiss:boards";
constexpr const char* kRefusalsKey = "nearmiss:refusals";

// Mode 2 on scene 5 gives 2:5; top() splits that at the first colon to get both numbers back, so
// the two must change together.
std::string boardName(int mode, int scene) { return std::to_string(mode) + ":" + std::to_string(scene); }
std::string boardKey(int mode, int scene) { return "nearmiss:board:" + boardName(mode, scene); }
// With the player last, and no colon within mode or scene, a colon in a player's name cannot make
// two rows share a key.
std::string rowKey(int mode, int scene, const std::string& player) {
  return "nearmiss:score:" + boardName(mode, scene) + ":" + player;
}

// The shortest text that reads back as the same double.
std::string numberText(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Text that does not start with a number leaves the value at zero, which is how a missing field of
// a row comes out as 0.
template <typename T>
T parsed(const std::string& text) {
  T value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

class RedisScoreStore final : public ScoreStore {
public:
  explicit RedisScoreStore(redisContext* context) : context_(context) {}
  ~RedisScoreStore() override { redisFree(context_); }
  RedisScoreStore(const RedisScoreStore&) = delete;
  RedisScoreStore& operator=(const RedisScoreStore&) = delete;

  // The points go in negated: with a best of 1500 stored as -1500, a new 1200 arrives as -1200,
  // and since -1500 <= -1200 the script returns 0 and changes nothing. The 3 tells EVAL how many
  // of the following arguments are keys.
  std::optional<bool> record(const Score& s) override {
    const Reply reply = command({"EVAL", kRecordScript, "3", boardKey(s.mode, s.scene), rowKey(s.mode, s.scene, s.player),
                                 kBoards, s.player, numberText(-double{s.points}), numberText(s.points),
                                 numberText(s.km), std::to_string(s.nearMisses), std::to_string(s.car),
                                 std::to_string(s.seed), std::to_string(s.recordedAt), boardName(s.mode, s.scene)});
    if (!reply || reply->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return reply->integer == 1;
  }

  bool refuse(const Refusal& r) override {
    const nlohmann::json entry = {{"player", r.player}, {"mode", r.mode}, {"scene", r.scene},
                                  {"claimedPoints", r.claimedPoints}, {"reason", r.reason}, {"refusedAt", r.refusedAt}};
    // A reason from a decoder may hold any bytes; the list keeps them as JSON escapes.
    const std::string text = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The push puts the newest at the head and the trim keeps indexes 0 to 9999, so the 10001st
    // entry, the oldest, falls off the tail.
    return command({"LPUSH", kRefusalsKey, text}) &&
           command({"LTRIM", kRefusalsKey, "0", std::to_string(kKeptRefusals - 1)});
  }

  std::optional<std::vector<Score>> top(const TableQuery& query) override {
    const Reply boards = command({"SMEMBERS", kBoards});
    if (!boards || boards->type != REDIS_REPLY_ARRAY) return std::nullopt;
    std::vector<std::pair<int, int>> named;
    for (std::size_t i = 0; i < boards->elements; ++i) {
      const std::string name(boards->element[i]->str, boards->element[i]->len);
      const auto colon = name.find(':');
      if (colon == std::string::npos) continue;
      const int mode = parsed<int>(name.substr(0, colon));
      const int scene = parsed<int>(name.substr(colon + 1));
      if ((query.mode < 0 || mode == query.mode) && (query.scene == 0 || scene == query.scene)) {
        named.emplace_back(mode, scene);
      }
    }
    // SMEMBERS gives no order; sorting the pairs puts the boards by mode, then scene.
    std::sort(named.begin(), named.end());
    std::vector<Score> rows;
    for (const auto& [mode, scene] : named) {
      // Must come before the subtraction below, which would wrap round at zero and ask for a huge
      // range.
      if (query.top == 0) break;
      // ZRANGE includes its end index, so a top of 10 asks for 0 to 9.
      const Reply players = command({"ZRANGE", boardKey(mode, scene), "0", std::to_string(query.top - 1)});
      if (!players || players->type != REDIS_REPLY_ARRAY) return std::nullopt;
      for (std::size_t i = 0; i < players->elements; ++i) {
        Score row{.player = std::string(players->element[i]->str, players->element[i]->len), .mode = mode, .scene = scene};
        if (!readRow(row)) return std::nullopt;
        rows.push_back(std::move(row));
      }
    }
    return rows;
  }

  std::optional<std::vector<Refusal>> refusals(std::size_t count) override {
    std::vector<Refusal> rows;
    if (count == 0) return rows;
    const Reply list = command({"LRANGE", kRefusalsKey, "0", std::to_string(count - 1)});
    if (!list || list->type != REDIS_REPLY_ARRAY) return std::nullopt;
    for (std::size_t i = 0; i < list->elements; ++i) {
      // With exceptions off, text that is not JSON parses to a discarded value, which is not an
      // object and is skipped.
      const auto entry = nlohmann::json::parse(std::string(list->element[i]->str, list->element[i]->len), nullptr, false);
      if (!entry.is_object()) continue;
      rows.push_back(Refusal{.player = entry.value("player", ""),
                             .mode = entry.value("mode", -1),
                             .scene = entry.value("scene", 0),
                             .claimedPoints = entry.value("claimedPoints", 0.0f),
                             .reason = entry.value("reason", ""),
                             .refusedAt = entry.value("refusedAt", std::int64_t{0})});
    }
    return rows;
  }

private:
  bool readRow(Score& row) {
    // HMGET answers one element per field in the order asked, nil where the field is missing, so
    // the indexes below must follow this list.
    const Reply fields = command({"HMGET", rowKey(row.mode, row.scene, row.player), "points", "km", "nearMisses", "car",
                                  "seed", "recordedAt"});
    if (!fields || fields->type != REDIS_REPLY_ARRAY || fields->elements != 6) return false;
    auto field = [&](std::size_t i) {
      const redisReply* f = fields->element[i];
      return f->type == REDIS_REPLY_STRING ? std::string(f->str, f->len) : std::string();
    };
    // record() wrote the float widened to double, so narrowing it again gives the same float.
    row.points = static_cast<float>(parsed<double>(field(0)));
    row.km = static_cast<float>(parsed<double>(field(1)));
    row.nearMisses = parsed<int>(field(2));
    row.car = parsed<int>(field(3));
    row.seed = parsed<std::uint32_t>(field(4));
    row.recordedAt = parsed<std::int64_t>(field(5));
    return true;
  }

  // One command, each argument sent as is; null (error() says why) when Redis failed or answered an error.
  Reply command(const std::vector<std::string>& args) {
    // A broken link is tried once more, on a new connection.
    if (context_->err && redisReconnect(context_) != REDIS_OK) {
      error_ = std::string("Redis: ") + context_->errstr;
      return nullptr;
    }
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& arg : args) {
      argv.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    // A null reply means the link failed with err set, so the next command begins by reconnecting;
    // this one is not sent again here.
    Reply reply(static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    if (!reply) {
      error_ = std::string("Redis: ") + context_->errstr;
      return nullptr;
    }
    if (reply->type == REDIS_REPLY_ERROR) {
      error_ = "Redis: " + std::string(reply->str, reply->len);
      return nullptr;
    }
    return reply;
  }

  redisContext* context_;
};

}  // namespace

std::unique_ptr<ScoreStore> openRedisScoreStore(const std::string& host, int port, std::string& error) {
  const timeval timeout{.tv_sec = 3, .tv_usec = 0};
  redisContext* context = redisConnectWithTimeout(host.c_str(), port, timeout);
  const std::string where = host + ":" + std::to_string(port);
  if (!context || context->err) {
    error = "cannot reach Redis at " + where + ": " + (context ? context->errstr : "out of memory");
    redisFree(context);
    return nullptr;
  }
  redisSetTimeout(context, timeout);
  auto store = std::make_unique<RedisScoreStore>(context);
  // Asks for the board names but no rows, so a server that accepts the connection yet rejects the
  // command is caught here; the store already owns the context and frees it on return.
  if (!store->top(TableQuery{.top = 0})) {
    error = "Redis at " + where + ": " + store->error();
    return nullptr;
  }
  return store;
}

}  // namespace nm::leaderboard
