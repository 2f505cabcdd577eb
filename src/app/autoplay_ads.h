#pragma once
// The ads in autoplay's session: a transcript line for every placement the bridge records (shown,
// skipped, rewarded requests and their answers), one coin video watched in the menu and one race doubled.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/adbridge/ad_bridge.h"
#include "platform/core/engine.h"
#include "player.h"

namespace nm::app {

class AutoplayAds {
public:
  // Adds one line to the transcript: step, text, details.
  using Say = std::function<void(const std::string&, const std::string&, nlohmann::json)>;

  AutoplayAds(Player& player, Engine& engine, Say say);

  // One line per placement event recorded since the last call.
  void tellPlacements();
  // From the main panel or the showroom: the get-coins panel, its coin video, and back to the main panel.
  void watchCoinVideo();
  // On the results screen: presses x2 for the session's first race only.
  void doubleFirstRace();

private:
  Player& player_;
  const AdBridge& bridge_;
  Say say_;
  std::size_t told_ = 0;
  bool doubled_ = false;
};

}  // namespace nm::app
