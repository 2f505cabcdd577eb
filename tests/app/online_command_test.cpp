// Two `nearmiss online` processes meet through a `nearmiss server` process on loopback.

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/net/server_process.h"

namespace nm {
namespace {

// Runs a command and returns its standard output (its last line is the phone's summary).
std::string outputOf(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST(OnlineCommand, TwoProcessesMeetInOneRoomAndExchangePropertiesKeptCallsAndStreams) {
  net::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0) << "the server did not start";
  const std::string online = " online --server 127.0.0.1:" + std::to_string(server.port()) + " --seconds 30";
  // Started together, so that both may first create a room of their own and must find each other.
  auto ada = std::async(std::launch::async,
                        [&] { return outputOf(std::string(NEARMISS_EXECUTABLE) + " --seed 1" + online + " --name Ada --wheel 2"); });
  auto bob = std::async(std::launch::async,
                        [&] { return outputOf(std::string(NEARMISS_EXECUTABLE) + " --seed 2" + online + " --name Bob --wheel 5"); });
  const auto adaSaw = nlohmann::json::parse(ada.get(), nullptr, false);
  const auto bobSaw = nlohmann::json::parse(bob.get(), nullptr, false);
  ASSERT_FALSE(adaSaw.is_discarded());
  ASSERT_FALSE(bobSaw.is_discarded());

  EXPECT_EQ(adaSaw.at("room"), bobSaw.at("room"));
  EXPECT_NE(adaSaw.at("master").get<bool>(), bobSaw.at("master").get<bool>());
  EXPECT_EQ(adaSaw.at("otherName"), "Bob");
  EXPECT_EQ(bobSaw.at("otherName"), "Ada");
  EXPECT_EQ(adaSaw.at("otherWheel"), 5);
  EXPECT_EQ(bobSaw.at("otherWheel"), 2);
  EXPECT_TRUE(adaSaw.at("startTimer").get<bool>());  // the creator's kept call reaches the joiner too
  EXPECT_TRUE(bobSaw.at("startTimer").get<bool>());
  EXPECT_GE(adaSaw.at("posesHeard").get<int>(), 10);
  EXPECT_GE(bobSaw.at("posesHeard").get<int>(), 10);
}

}  // namespace
}  // namespace nm
