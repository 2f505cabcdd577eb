#pragma once
// The older ad controller, kept across scene loads beside the persistent ad object's controller. It
// grants its pending reward kind through the current scene's support object and tracks whether a
// rewarded video may be shown. Its request operations do nothing; the ad kit's event handlers, reached
// by name, each log "<handler> event received":
//   HandleAdLoaded, HandleAdFailedToLoad, HandleAdOpened, HandleAdClosed, HandleAdLeftApplication,
//   HandleRewardBasedVideoLoaded (clears izin), HandleRewardBasedVideoFailedToLoad,
//   HandleRewardBasedVideoOpened, HandleRewardBasedVideoStarted, HandleRewardBasedVideoClosed,
//   HandleRewardBasedVideoLeftApplication (these four set izin), HandleRewardBasedVideoRewarded.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class TQ_Reklam : public Component {
public:
  int odul = 0;
  // The support object of the current scene (menu or race ad support).
  Handle<GameObject> ReklamDestek;
  // Permission to show a rewarded video.
  bool izin = true;

  void start() override;

  void CR();
  void TR();
  void XR();
  // Coins and token through the menu support, any other kind as the race support's double.
  void OdulVer();
  void izinVer();
  void RewardedGoster();
  void RequestBanner() {}
  void RequestInterstitial() {}
  void RequestRewardBasedVideo() {}

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  // Runs the ad kit's handler of that name; false when there is none.
  bool handleAdEvent(std::string_view handler);
};

}  // namespace nm
