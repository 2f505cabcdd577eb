#pragma once
// The menu's ad support: creates the persistent ad object once per run, links it to itself, and grants
// the coin and token videos. A video button pressed again while its request is still open starts no
// second request; once the request is answered the next press starts a new one.

#include <string_view>

#include "platform/adbridge/ad_bridge.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class TQ_ReklamDestekMenu : public Component {
public:
  static constexpr int kCoinReward = 3000;
  static constexpr int kTokenReward = 1;
  // The name the engine gives the copy of the model object.
  static constexpr std::string_view kPersistentName = "Reklam(Clone)";

  // Scene data: the model of the persistent ad object (an inactive object named "Reklam"); after start
  // the live persistent object.
  Handle<GameObject> Reklam;
  // Scene data: the confirmations shown after the coin and the token reward.
  Handle<GameObject> CoinOkPanel;
  Handle<GameObject> TokenOkPanel;

  // Whether the persistent ad object has been created in this run. A run is one engine: the flag
  // follows the created object, which lives until its engine ends.
  static bool reklamSpawn();

  void start() override;

  // The video buttons: request "WatchVideoCoin" or "WatchVideoTokenVer".
  void CoinRewarded();
  void TokenRewarded();
  // The reward callbacks: show the confirmation, "Currency" + 3000 or "Token" + 1.
  void CoinVer();
  void TokenVer();
  // Named after their placements for the host application; they do nothing.
  void WatchVideoCoin() {}
  void WatchVideoTokenVer() {}

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  static Handle<GameObject>& spawned();
  // Starts the rewarded placement unless `open` names a request the bridge has not answered yet.
  void requestReward(std::string_view placement, AdBridge::RequestId& open, void (TQ_ReklamDestekMenu::*grant)());

  AdBridge::RequestId coinRequest_ = 0;
  AdBridge::RequestId tokenRequest_ = 0;
};

}  // namespace nm
