// The leaderboard end to end: races recorded by `nearmiss race --record`, uploaded to `nearmiss server
// --leaderboard`, driven again there and read back with `nearmiss scores`. An honest upload appears in
// the table; a forged one does not and is kept as a refusal with its reason.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/executable_run.h"
#include "leaderboard/score_store.h"
#include "leaderboard/score_upload.h"
#include "replay/replay_codec.h"
#include "platform/net/server_process.h"
#include "redis_server.h"

namespace nm::leaderboard {
namespace {

constexpr const char* kFittedCar = "BTW N5(Clone)";

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns a reference into the entries, so assigning to it changes the replay itself. A missing
// key throws, because a forgery that changed nothing would be accepted as honest.
SettingsValue& setting(std::vector<SettingsEntry>& entries, const std::string& key) {
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const SettingsEntry& e) { return e.key == key; });
  if (found == entries.end()) throw std::out_of_range("no setting " + key);
  return found->value;
}

class LeaderboardServerTest : public ::testing::Test {
protected:
  // Fits the car, records a race with a fixed seed and keeps the decoded replay as the honest one.
  // The order matters, since the race must be driven with the speed level already stored. The file
  // stays in the directory for the tests that upload it by path.
  void SetUp() override {
    // Car 1 owned and fitted: a faster engine.
    for (const auto& [suffix, value] : {std::pair{"Owned", "1"}, {"SpeedLevel", "3"}}) {
      const auto set = nmRun({"prefs", "set", std::string(kFittedCar) + suffix, "--int", value});
      ASSERT_EQ(set.status, 0) << set.err;
    }
    const auto file = dir_ / "race.nmr";
    const auto raced = nmRun({"--seed", "7", "race", "--mode", "one-way", "--car", "1", "--distance", "1000", "--record",
                              file.string()});
    ASSERT_EQ(raced.status, 0) << raced.err;
    auto decoded = replay::decodeReplay(readBytes(file));
    ASSERT_TRUE(decoded) << decoded.error();
    honest_ = std::move(decoded).value();
  }

  // The runs of one test share a data directory, so what `prefs set` stores is there for the race.
  // English is forced because the tests compare the printed text.
  test::ExecutableRun nmRun(std::vector<std::string> args) {
    args.insert(args.begin(), {"--lang", "en", "--data-dir", (dir_ / "data").string()});
    return test::runExecutable(std::move(args));
  }

  testing::TempDir dir_;
  replay::Replay honest_;
};

// The same session on each back end: "sqlite" or "redis".
class LeaderboardBackEndTest : public LeaderboardServerTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LeaderboardBackEndTest, OnlyTheHonestUploadIsInTheTable) {
  // Declared before the server process and so destroyed after it: the back end outlives the server
  // and is still there when the refusals are read at the end.
  std::optional<test::RedisServer> redis;
  if (GetParam() == "redis") {
    redis.emplace();
    if (!redis->available()) GTEST_SKIP() << redis->skipReason();
  }
  // Either an address or a file path. The server and openScoreStore are given the same string, so
  // both work on the same board.
  const std::string board = redis ? redis->address() : (dir_ / "board.db").string();
  net::testing::ServerProcess server({"--leaderboard", board, "--verify-jobs", "2"});
  ASSERT_NE(server.port(), 0);
  const net::ConnectionSettings service{.host = "127.0.0.1", .port = server.port()};

  // A name is another player's text: it reaches the table, but never drives the terminal.
  const std::string painter = "\x1b[31mzed";
  const UploadAnswer honest = uploadScore(service, painter, replay::encodeReplay(honest_));
  ASSERT_EQ(honest.kind, UploadAnswer::Kind::Recorded) << honest.reason;
  EXPECT_TRUE(honest.best);
  // The same race goes up a second time under another name, now through the command. That gives
  // two rows with equal points, which the order of the table is tested on.
  const auto uploaded = nmRun({"scores", "--upload", (dir_ / "race.nmr").string(), "--name", "ann", "--server",
                               "127.0.0.1:" + std::to_string(server.port())});
  ASSERT_EQ(uploaded.status, 0) << uploaded.err;
  EXPECT_TRUE(uploaded.out.starts_with("driven again and recorded: your best on this board\n")) << uploaded.out;

  // Each forgery changes one thing. The steering input becomes 90 if it was 0 and 0 otherwise, so
  // it differs whatever was recorded, and the speed level goes from 3 to 5. A foreign content hash
  // is refused for the hash itself, not for a step that differs.
  const struct {
    const char* player;
    void (*forge)(replay::Replay&);
    const char* reason;  // the start of the refusal's reason
  } kForgeries[] = {
      {"input", [](replay::Replay& r) { r.drive.inputs[100].steer = static_cast<std::int8_t>(r.drive.inputs[100].steer == 0 ? 90 : 0); },
       "departs from its recording at step "},
      {"result", [](replay::Replay& r) { r.result.points += 5000; }, "departs from its recording at step "},
      {"upgrades", [](replay::Replay& r) { setting(r.car, std::string(kFittedCar) + "SpeedLevel") = std::int32_t{5}; },
       "departs from its recording at step "},
      {"content", [](replay::Replay& r) { r.contentHash = "0123456789abcdef"; }, "recorded on content 0123456789abcdef"},
  };
  for (const auto& f : kForgeries) {
    // A new copy each time, so that one forgery does not carry over into the next.
    replay::Replay forged = honest_;
    f.forge(forged);
    const UploadAnswer answer = uploadScore(service, std::string("forger-") + f.player, replay::encodeReplay(forged));
    EXPECT_EQ(answer.kind, UploadAnswer::Kind::Refused) << f.player << ": " << answer.reason;
    EXPECT_TRUE(answer.reason.starts_with(f.reason)) << f.player << ": " << answer.reason;
  }

  const auto scores = nmRun({"scores", "--json", "--server", "127.0.0.1:" + std::to_string(server.port())});
  ASSERT_EQ(scores.status, 0) << scores.err;
  const auto rows = nlohmann::json::parse(scores.out)["scores"];
  ASSERT_EQ(rows.size(), 2u) << scores.out;
  // Places count from 1, rows from 0. The painter comes first because the escape byte 0x1b sorts
  // before the "a" of "ann", 0x61.
  for (int place : {1, 2}) {
    const auto& row = rows[place - 1];
    // Equal points: by name, bytewise.
    EXPECT_EQ(row["player"], place == 1 ? painter : "ann");
    EXPECT_EQ(row["mode"], "one-way");
    EXPECT_EQ(row["scene"], honest_.scene);
    EXPECT_EQ(row["points"].get<float>(), honest_.result.points);
    EXPECT_EQ(row["place"], place);
  }
  const auto text = nmRun({"scores", "--server", "127.0.0.1:" + std::to_string(server.port()), "--mode", "one-way"});
  ASSERT_EQ(text.status, 0) << text.err;
  // The JSON output gives the name back unchanged, while the table meant for a terminal must not
  // contain the escape byte.
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("   2  ann  "), std::string::npos) << text.out;

  std::string closing;
  EXPECT_EQ(server.stop(&closing), 0) << closing;
  // Two honest and four forged uploads make 6. The one with the foreign content hash is turned
  // away without being driven, which leaves 5.
  EXPECT_NE(closing.find("6 uploads taken, 5 driven again, 2 scores recorded, 4 refused"), std::string::npos) << closing;
  std::string error;
  const auto store = openScoreStore(board, error);
  ASSERT_TRUE(store) << error;
  // The limit of 10 is above the four expected, so a refusal too many would show in the count.
  const auto refusals = store->refusals(10).value();
  ASSERT_EQ(refusals.size(), 4u);
  for (std::size_t i = 0; i < refusals.size(); ++i) {
    // Newest first.
    EXPECT_EQ(refusals[i].player, std::string("forger-") + kForgeries[3 - i].player);
    EXPECT_TRUE(refusals[i].reason.starts_with(kForgeries[3 - i].reason)) << refusals[i].reason;
  }
}

// Names the tests after the back end instead of a number.
INSTANTIATE_TEST_SUITE_P(BackEnds, LeaderboardBackEndTest, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

// The server runs without --leaderboard. The upload stops at the missing name before that matters,
// so reading the scores is what meets the absent service.
TEST_F(LeaderboardServerTest, ScoresSaysWhyNothingWasUploadedOrRead) {
  net::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  const auto unsignedIn = nmRun({"scores", "--upload", (dir_ / "race.nmr").string(), "--server", address});
  EXPECT_EQ(unsignedIn.status, 1);
  EXPECT_EQ(unsignedIn.err, "nearmiss scores: sign in first: the profile has no user name (give one with --name)\n");
  const auto scores = nmRun({"scores", "--server", address});
  EXPECT_EQ(scores.status, 1);
  // The leaderboard is looked for one port above the address given, so with a server on port 7000
  // the message would name 7001.
  EXPECT_NE(scores.err.find("nearmiss scores: no leaderboard answers at 127.0.0.1:" + std::to_string(server.port() + 1)),
            std::string::npos)
      << scores.err;
}

}  // namespace
}  // namespace nm::leaderboard
