#pragma once
// The whole game on one phone, online through an in-process room service, with scripted phones beside it
// as the other players. Every frame steps the game, lets the service handle what was sent, and services
// the scripted phones on a simulated clock that advances with the game's frames.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "online/online_system.h"
#include "online/play_services_system.h"
#include "online/zefro_menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/loopback.h"
#include "platform/settings/prefs.h"
#include "platform/social/profile_folder.h"
#include "platform/social/social_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/net/phone.h"  // tests/platform/net
#include "scenes/online_names.h"
#include "scenes/scenes.h"

namespace nm::testing {

class OnlineGame {
public:
  static constexpr float kFrame = 0.02f;

  explicit OnlineGame(const std::string& userName = "Ada") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    profile_ = std::filesystem::temp_directory_path() /
               ("nearmiss_online_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(profile_);
    if (!userName.empty()) writeProfileName(profile_, userName);
    SocialSystem::setDefaultProfileFolder(profile_);
    online = &engine.addSystem<OnlineSystem>(hub.makeTransport(), net::ConnectionSettings{});
    registerScenes(engine);
    engine.loadScene(kMenuSceneBuildIndex);
    frames(3);
  }
  ~OnlineGame() { std::filesystem::remove_all(profile_); }

  void frame(float seconds = kFrame) {
    engine.step(seconds);
    hub.pump();
    now_ += std::chrono::duration_cast<net::NetClient::Clock::duration>(std::chrono::duration<float>(seconds));
    for (auto& phone : others) phone->client.service(now_);
    hub.pump();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  template <class Done>
  bool framesUntil(Done done, float limitSeconds) {
    for (float t = 0; t < limitSeconds; t += kFrame) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  bool press(std::string_view button) {
    const bool pressed = pressButton(engine, button);
    frame();
    return pressed;
  }

  // A scripted phone, connected and ready, with the given player properties.
  net::testing::Phone& otherPhone(const std::string& nick, const net::PropertyTable& properties) {
    others.push_back(std::make_unique<net::testing::Phone>(hub.makeTransport(), nick));
    net::testing::Phone& phone = *others.back();
    phone.client.setLocalPlayerCustomProperties(properties);
    phone.client.connect({}, "v1");
    framesUntil([&] { return phone.client.isConnected(); }, 1);
    return phone;
  }

  // Opens the lobby, signs in, waits for the picture and publishes the user info.
  void signInAndPublish() {
    press(buttons::kOnline);
    press(buttons::kSignIn);
    framesUntil([this] { return services().isUserAuth && services().playerTextureByte; }, 1);
    press(buttons::kSetUserInfo);
  }

  ZefroMenuManager& lobby() { return *engine.find(scenes::kLobbyName)->getComponent<ZefroMenuManager>(); }
  PlayServicesSystem& services() { return *engine.find(scenes::kPlayServicesName)->getComponent<PlayServicesSystem>(); }
  std::string text(const char* label) {
    GameObject* found = engine.find(label);
    return found && found->getComponent<Text>() ? found->getComponent<Text>()->text() : std::string("<none>");
  }
  net::NetClient& client() { return online->client(); }

  net::LoopbackHub hub;
  LogCapture log;
  ScopedPrefs prefs;
  Engine engine;
  OnlineSystem* online = nullptr;
  std::vector<std::unique_ptr<net::testing::Phone>> others;  // before the engine goes

private:
  std::filesystem::path profile_;
  net::NetClient::Clock::time_point now_ = net::NetClient::Clock::now();
};

}  // namespace nm::testing
