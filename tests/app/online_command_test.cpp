// nearmiss online as players run it: two processes meet through a `nearmiss server` process on loopback
// and race each other; an unreachable service, another game version and a leaving opponent are failures.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "platform/net/enet_transport.h"
#include "platform/net/net_client.h"
#include "platform/net/phone.h"
#include "platform/net/server_process.h"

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

TEST_F(OnlineCommand, TwoPhonesMeetInTheLobbyAndRaceTheRoomsSceneSeeingEachOthersCar) {
  net::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0) << "the server did not start";
  const std::string online = " online --json --server 127.0.0.1:" + std::to_string(server.port()) + " --distance 300";
  auto ada = std::async(std::launch::async, [&] { return run("--data-dir " + dataDir("ada") + online + " --name Ada"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // so the first has its room when the second looks
  auto bob = std::async(std::launch::async, [&] { return run("--data-dir " + dataDir("bob") + online + " --name Bob"); });
  const Outcome adaRan = ada.get();
  const Outcome bobRan = bob.get();
  ASSERT_EQ(adaRan.exitCode, 0) << adaRan.out;
  ASSERT_EQ(bobRan.exitCode, 0) << bobRan.out;
  const auto adaSaw = summaryOf(adaRan.out);
  const auto bobSaw = summaryOf(bobRan.out);
  ASSERT_FALSE(adaSaw.is_discarded()) << adaRan.out;
  ASSERT_FALSE(bobSaw.is_discarded()) << bobRan.out;

  EXPECT_EQ(adaSaw.at("opponent").at("name"), "Bob");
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

  other.stop();
  const Outcome unreachable =
      run("--data-dir " + dataDir("ada") + " online --name Ada --server 127.0.0.1:" + std::to_string(other.port()));
  EXPECT_EQ(unreachable.exitCode, 1) << unreachable.out;
  EXPECT_NE(unreachable.out.find("nearmiss online: cannot reach the room service"), std::string::npos) << unreachable.out;
}

TEST_F(OnlineCommand, AnOpponentWhoLeavesTheRoomEndsTheMatch) {
  net::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  // The test is the other phone: it waits in its room and leaves as soon as the game has joined it.
  net::testing::Phone bob(std::make_unique<net::EnetTransport>(), "Bob");
  bob.client.setLocalPlayerCustomProperties({{"Name", "Bob"}});
  bob.client.connect({"127.0.0.1", server.port()}, "v1");
  for (int i = 0; i < 500 && !bob.client.isConnected(); ++i) {
    bob.client.service();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(bob.client.isConnected());
  bob.matchInto("77");
  auto ada = std::async(std::launch::async, [&] {
    return run("--data-dir " + dataDir("ada") + " online --name Ada --server 127.0.0.1:" + std::to_string(server.port()));
  });
  bool left = false;
  while (ada.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    bob.client.service();
    if (!left && bob.client.inRoom() && bob.client.playerList().size() == 2) {
      for (int i = 0; i < 20; ++i) {  // long enough for the game to show Bob as found
        bob.client.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      bob.client.leaveRoom();
      left = true;
    }
  }
  const Outcome outcome = ada.get();
  EXPECT_TRUE(left);
  EXPECT_EQ(outcome.exitCode, 1) << outcome.out;
  EXPECT_NE(outcome.out.find("nearmiss online: the other player (Bob) left the room before the race"), std::string::npos)
      << outcome.out;
}

}  // namespace
}  // namespace nm
