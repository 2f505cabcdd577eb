// Both back ends keep the same table: per board each player's best, most points first, equal points by
// name; worse and equal scores leave the best alone; queries pick boards and cut rows.

#include <gtest/gtest.h>

#include "leaderboard/score_store.h"
#include "platform/settings/temp_dir.h"
#include "redis_server.h"

namespace nm::leaderboard {
namespace {

// The rows are recorded in list order, and each expected answer depends on the rows before it:
// al's 900 and then 1300 are bests, while the later 1000 is not.
struct Recorded {
  Score score;
  bool best;  // what record() should say
};

// Boards one-way/scene 3, one-way/scene 5 and bomb/scene 3; two players tie on points.
const std::vector<Recorded> kUploads = {
    {{.player = "bea", .mode = 0, .scene = 3, .points = 1200.5f, .km = 1.2f, .nearMisses = 4, .car = 1, .seed = 7, .recordedAt = 10}, true},
    {{.player = "al", .mode = 0, .scene = 3, .points = 900, .km = 1.1f, .nearMisses = 2, .car = 0, .seed = 8, .recordedAt = 11}, true},
    {{.player = "al", .mode = 0, .scene = 3, .points = 1300, .km = 1.3f, .nearMisses = 5, .car = 2, .seed = 9, .recordedAt = 12}, true},
    {{.player = "al", .mode = 0, .scene = 3, .points = 1000, .km = 1.0f, .nearMisses = 1, .car = 0, .seed = 10, .recordedAt = 13}, false},
    {{.player = "cy", .mode = 0, .scene = 3, .points = 1200.5f, .km = 1.4f, .nearMisses = 3, .car = 0, .seed = 11, .recordedAt = 14}, true},
    {{.player = "cy", .mode = 0, .scene = 3, .points = 1200.5f, .km = 9.0f, .nearMisses = 9, .car = 3, .seed = 12, .recordedAt = 15}, false},
    {{.player = "\xe5\xb0\x8f\xe6\x98\x8e 'x\"; DROP TABLE scores;--", .mode = 0, .scene = 5, .points = 50, .km = 0.1f, .nearMisses = 0, .car = 0, .seed = 1, .recordedAt = 16}, true},
    {{.player = "bea", .mode = 3, .scene = 3, .points = 77, .km = 0.5f, .nearMisses = 1, .car = 1, .seed = 2, .recordedAt = 17}, true},
};

// The answers to one fixed set of queries, kept together so that two stores can be compared field
// by field.
struct Table {
  std::vector<Score> all, oneWay, scene3, topOne;
  std::vector<Refusal> refusals;
};

// Puts the same uploads and refusals into any store and asks the same queries. The store must
// start empty, or the expected bests would not hold.
Table fill(ScoreStore& store) {
  for (const Recorded& upload : kUploads) {
    // An empty optional equals neither true nor false, so a store that fails to record also fails
    // the comparison, and its error is printed.
    const std::optional<bool> best = store.record(upload.score);
    EXPECT_EQ(best, upload.best) << upload.score.player << " " << upload.score.points << ": " << store.error();
  }
  EXPECT_TRUE(store.refuse(Refusal{.player = "eve", .mode = 0, .scene = 3, .claimedPoints = 1e6f,
                                   .reason = "the results differ: points", .refusedAt = 20}));
  // Mode, scene and points are left at their defaults, as for a replay that could not be read.
  EXPECT_TRUE(store.refuse(Refusal{.player = "eve", .reason = "not a replay: truncated", .refusedAt = 21}));
  return Table{.all = store.top({}).value(),
               .oneWay = store.top({.mode = 0}).value(),
               .scene3 = store.top({.scene = 3}).value(),
               .topOne = store.top({.mode = 0, .scene = 3, .top = 1}).value(),
               .refusals = store.refusals(10).value()};
}

// Shortens each row to player@mode:scene, such as al@0:3, so that a wrong order or a missing row
// is easy to read in a failure.
std::vector<std::string> names(const std::vector<Score>& rows) {
  std::vector<std::string> out;
  for (const Score& s : rows) out.push_back(s.player + "@" + std::to_string(s.mode) + ":" + std::to_string(s.scene));
  return out;
}

TEST(ScoreStore, SqliteKeepsEachPlayersBestInOrder) {
  testing::TempDir dir;
  std::string error;
  auto store = openScoreStore((dir / "board.db").string(), error);
  ASSERT_TRUE(store) << error;
  const Table table = fill(*store);
  const std::vector<std::string> all = names(table.all);
  // Boards come by mode and then scene. On the first, al leads with 1300, and bea and cy, level at
  // 1200.5, stand by name. The player whose name holds quotes and SQL text must come back
  // unchanged.
  EXPECT_EQ(all, (std::vector<std::string>{"al@0:3", "bea@0:3", "cy@0:3", kUploads[6].score.player + "@0:5", "bea@3:3"}));
  EXPECT_EQ(table.all[0], kUploads[2].score);  // the improvement replaced the whole row
  EXPECT_EQ(table.all[2], kUploads[4].score);  // an equal score kept the earlier
  // The four rows of mode 0 come first in the full table, so the filtered answer must equal that
  // front part, order included.
  EXPECT_EQ(names(table.oneWay), (std::vector<std::string>(all.begin(), all.begin() + 4)));
  EXPECT_EQ(names(table.scene3), (std::vector<std::string>{"al@0:3", "bea@0:3", "cy@0:3", "bea@3:3"}));
  EXPECT_EQ(names(table.topOne), (std::vector<std::string>{"al@0:3"}));
  ASSERT_EQ(table.refusals.size(), 2u);
  // Newest first: the refusal at 21 comes before the one at 20.
  EXPECT_EQ(table.refusals[0].reason, "not a replay: truncated");
  EXPECT_EQ(table.refusals[1].claimedPoints, 1e6f);

  // The file keeps it for the next service.
  store.reset();
  store = openScoreStore((dir / "board.db").string(), error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->top({}).value(), table.all);
}

// The SQLite table is checked against fixed values in the test above, so here it serves as the
// reference. Whole rows are compared, not just names, so a figure that loses precision on its way
// through Redis shows up.
TEST(ScoreStore, RedisGivesTheSameTableAsSqlite) {
  test::RedisServer redis;
  if (!redis.available()) GTEST_SKIP() << redis.skipReason();
  testing::TempDir dir;
  std::string error;
  auto sqlite = openScoreStore((dir / "board.db").string(), error);
  ASSERT_TRUE(sqlite) << error;
  auto shared = openScoreStore(redis.address(), error);
  ASSERT_TRUE(shared) << error;
  const Table fromSqlite = fill(*sqlite);
  const Table fromRedis = fill(*shared);
  EXPECT_EQ(fromRedis.all, fromSqlite.all);
  EXPECT_EQ(fromRedis.oneWay, fromSqlite.oneWay);
  EXPECT_EQ(fromRedis.scene3, fromSqlite.scene3);
  EXPECT_EQ(fromRedis.topOne, fromSqlite.topOne);
  EXPECT_EQ(fromRedis.refusals, fromSqlite.refusals);
}

// In turn: no port, no host, a port above 65535, a port where no server is expected to listen, and
// a folder that does not exist.
TEST(ScoreStore, UnusableAddressesAreOneClearError) {
  std::string error;
  for (const std::string where : {"redis://127.0.0.1", "redis://:6379", "redis://host:99999", "redis://127.0.0.1:1",
                                  "/nonexistent-folder/board.db"}) {
    // Cleared each round, so that a message left from the last address cannot pass for this one's.
    error.clear();
    EXPECT_EQ(openScoreStore(where, error), nullptr) << where;
    EXPECT_FALSE(error.empty()) << where;
  }
}

}  // namespace
}  // namespace nm::leaderboard
