// nearmiss online as players run it: two processes meet through a `nearmiss server` process on loopback
// and race each other, and leave once both races are over; an unreachable service, another game version and
// an opponent who leaves once the match has begun are failures, each said in one line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/net/enet_transport.h"
#include "platform/net/net_client.h"
#include "platform/net/phone.h"
#include "platform/net/server_process.h"
#include "replay/replay_codec.h"
#include "replay_drive.h"

namespace nm {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;  // stdout, then stderr
};

Outcome run(const std::string& args) {
  Outcome outcome;
  const std::string command = std::string(NEARMISS_EXECUTABLE) + " --lang en " + args + " 2>&1";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) outcome.out += buffer;
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return outcome;
}

// The JSON line of a phone's output.
nlohmann::json summaryOf(const std::string& out) {
  const auto start = out.rfind("\n{");
  return nlohmann::json::parse(start == std::string::npos ? out : out.substr(start + 1), nullptr, false);
}

class OnlineCommand : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("nearmiss_online_cmd_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string dataDir(const std::string& phone) const { return (root_ / phone).string(); }

  fs::path root_;
};

// Each phone has the service stored as its leaderboard, so each keeps its race and uploads it: the
// service drives both again and records them, and refuses one whose result was edited.
TEST_F(OnlineCommand, TwoPhonesMeetInTheLobbyRaceTheRoomsSceneSeeingEachOthersCarAndUploadTheirRaces) {
  fs::create_directories(root_);
  net::testing::ServerProcess server({"--leaderboard", (root_ / "scores.db").string(), "--verify-jobs", "2"});
  ASSERT_NE(server.port(), 0) << "the server did not start";
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  for (const char* phone : {"ada", "bob"}) {
    const Outcome stored = run("--data-dir " + dataDir(phone) + " prefs set ServerAddress --string " + address);
    ASSERT_EQ(stored.exitCode, 0) << stored.out;
  }
  // Both phones run the game four times faster than the clock: the race is the same, in fewer seconds.
  const std::string online = " online --json --server " + address + " --distance 50 --pace 4";
  auto ada = std::async(std::launch::async, [&] { return run("--data-dir " + dataDir("ada") + online + " --name Ada"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // so the first has its room when the second looks
  // Bob's name holds an escape sequence that retitles a terminal, a bell and a byte that is not UTF-8.
  auto bob = std::async(std::launch::async, [&] {
    return run("--data-dir " + dataDir("bob") + online + " --name \"$(printf 'Bob\\033]0;x\\007\\377')\"");
  });
  const Outcome adaRan = ada.get();
  const Outcome bobRan = bob.get();
  ASSERT_EQ(adaRan.exitCode, 0) << adaRan.out;
  ASSERT_EQ(bobRan.exitCode, 0) << bobRan.out;
  const auto adaSaw = summaryOf(adaRan.out);
  const auto bobSaw = summaryOf(bobRan.out);
  ASSERT_FALSE(adaSaw.is_discarded()) << adaRan.out;
  ASSERT_FALSE(bobSaw.is_discarded()) << bobRan.out;

  EXPECT_EQ(adaSaw.at("opponent").at("name"), "Bob\\u{1b}]0;x\\u{7}\\u{ff}");
  EXPECT_EQ(bobSaw.at("opponent").at("name"), "Ada");
  EXPECT_EQ(adaSaw.at("scene"), bobSaw.at("scene"));
  EXPECT_GE(adaSaw.at("scene").get<int>(), 1);
  EXPECT_LE(adaSaw.at("scene").get<int>(), 9);
  for (const auto* saw : {&adaSaw, &bobSaw}) {
    EXPECT_TRUE(saw->at("finished").get<bool>());
    EXPECT_FALSE(saw->at("opponent").at("car").get<std::string>().empty());
    EXPECT_EQ(saw->at("opponent").at("object"), saw->at("opponent").at("car").get<std::string>() + "(Clone)");
    EXPECT_GT(saw->at("opponentRecords").get<int>(), 10);
    ASSERT_TRUE(saw->at("opponentLastPosition").is_array());
    EXPECT_GT(saw->at("opponentLastPosition")[2].get<float>(), 50);  // the other car moved down the road
  }
  // The phone that created the room saw the creator's text; the one that joined never did.
  const auto shown = [](const nlohmann::json& saw, const char* text) {
    for (const auto& line : saw.at("lobby")) {
      if (line == text) return true;
    }
    return false;
  };
  // On a loaded machine the second phone may look first and create the room itself: either way exactly one
  // of them created it.
  EXPECT_NE(shown(adaSaw, "Starting Match In: 3 Secs"), shown(bobSaw, "Starting Match In: 3 Secs"));
  EXPECT_TRUE(shown(adaSaw, "Starting Match In: 0 Secs.."));
  EXPECT_TRUE(shown(bobSaw, "Starting Match In: 0 Secs.."));

  // A phone's exit waits for its upload's verdict.
  const Outcome scores = run("scores --json --server " + address);
  ASSERT_EQ(scores.exitCode, 0) << scores.out;
  const auto rows = nlohmann::json::parse(scores.out, nullptr, false);
  ASSERT_FALSE(rows.is_discarded()) << scores.out;
  std::vector<std::string> players;
  for (const auto& row : rows.at("scores")) {
    players.push_back(row.at("player").get<std::string>());
    EXPECT_EQ(row.at("scene"), adaSaw.at("scene"));
  }
  std::sort(players.begin(), players.end());
  ASSERT_EQ(players.size(), 2u) << scores.out;
  EXPECT_EQ(players[0], "Ada");

  // Forged: the maker's race with more points, the joiner's as if it had started in the maker's lane.
  int forgeries = 0;
  for (const char* phone : {"ada", "bob"}) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(fs::path(dataDir(phone)) / "replays")) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << phone;
    std::string error;
    auto forged = app::readReplayFile(kept[0].string(), error);
    ASSERT_TRUE(forged) << error;
    if (forged->start == replay::Start::RoomJoiner) {
      forged->start = replay::Start::RoomMaker;
    } else {
      EXPECT_EQ(forged->start, replay::Start::RoomMaker) << phone;
      forged->result.points += 5000;
    }
    const fs::path forgedFile = root_ / (std::string(phone) + "-forged.nmreplay");
    const auto bytes = replay::encodeReplay(*forged);
    std::ofstream(forgedFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const Outcome refused = run("scores --upload " + forgedFile.string() + " --name Eve" + std::to_string(forgeries++) +
                                " --server " + address);
    EXPECT_NE(refused.out.find("departs from its recording"), std::string::npos) << phone << ": " << refused.out;
  }
}

TEST_F(OnlineCommand, AServiceThatCannotBeReachedOrRefusesTheVersionEndsWithAClearMessage) {
  net::testing::ServerProcess other({"--game-version", "v2"});
  ASSERT_NE(other.port(), 0);
  const Outcome refused =
      run("--data-dir " + dataDir("ada") + " online --name Ada --server 127.0.0.1:" + std::to_string(other.port()));
  EXPECT_EQ(refused.exitCode, 1) << refused.out;
  EXPECT_NE(refused.out.find("nearmiss online: the room service at 127.0.0.1:"), std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("v1"), std::string::npos) << "names the version: " << refused.out;
  EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << refused.out;

  other.stop();
  const Outcome unreachable =
      run("--data-dir " + dataDir("ada") + " online --name Ada --server 127.0.0.1:" + std::to_string(other.port()));
  EXPECT_EQ(unreachable.exitCode, 1) << unreachable.out;
  EXPECT_NE(unreachable.out.find("nearmiss online: cannot reach the room service"), std::string::npos) << unreachable.out;
  EXPECT_EQ(std::count(unreachable.out.begin(), unreachable.out.end(), '\n'), 1) << unreachable.out;
}

// Bob, the test, waits in his room; once the game has joined it he starts the countdown and leaves at the
// given moment: in the lobby's countdown, or once the game's race has begun.
TEST_F(OnlineCommand, AnOpponentWhoLeavesOnceTheMatchHasBegunEndsItWithOneLineSayingWhere) {
  net::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  struct Case {
    bool inRace;
    std::string expected;
  };
  const Case cases[] = {
      {false, "nearmiss online: the other player (Bob) left the room in the lobby, during the countdown\n"},
      {true, "nearmiss online: the other player (Bob) left during the race, after 0.00 km\n"},
  };
  for (const Case& c : cases) {
    net::testing::Phone bob(std::make_unique<net::EnetTransport>(), "Bob");
    bob.client.setLocalPlayerCustomProperties({{"Name", "Bob"}});
    bob.client.connect({"127.0.0.1", server.port()}, "v1");
    for (int i = 0; i < 500 && !bob.client.isConnected(); ++i) {
      bob.client.service();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(bob.client.isConnected());
    net::NetView lobby(1);
    lobby.setRpcHandler("StartTimer", [](const auto&, const auto&) {});
    bob.client.attachView(lobby);
    bob.matchInto(c.inRace ? "race" : "lobby");
    const std::string dir = dataDir(c.inRace ? "race" : "lobby");
    auto ada = std::async(std::launch::async, [&] {
      return run("--data-dir " + dir + " online --name Ada --seconds 20 --server 127.0.0.1:" +
                 std::to_string(server.port()));
    });
    bool started = false, left = false;
    while (ada.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
      bob.client.service();
      if (!started && bob.client.inRoom() && bob.client.playerList().size() == 2) {
        started = lobby.rpc("StartTimer", net::RpcTarget::AllKept);
      }
      // In the countdown at once; in the race once the game's car is there.
      if (started && !left && (!c.inRace || !bob.objects.empty())) left = bob.client.leaveRoom();
    }
    bob.client.detachView(lobby);
    const Outcome outcome = ada.get();
    EXPECT_TRUE(left);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.out;
    ASSERT_GE(outcome.out.size(), c.expected.size()) << outcome.out;
    EXPECT_EQ(outcome.out.substr(outcome.out.size() - c.expected.size()), c.expected) << outcome.out;
  }
}

}  // namespace
}  // namespace nm
