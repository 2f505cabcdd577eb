#pragma once
// The race's ad support: links the persistent ad object to itself when the race starts and doubles the
// race's coins and tokens through the rewarded "WatchVideoX2Rewarded" on the results screen.
//
// A race is doubled at most once: a press while a double request is open, or after the double was
// granted, is ignored (a declined request lets the player try again). A race scene started without the
// persistent ad object (no menu in this run) cannot link: it hides the double button and refuses it.

#include "platform/adbridge/ad_bridge.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class TQ_ReklamDestekGame : public Component {
public:
  // The live persistent ad object, found by name when the race starts.
  Handle<GameObject> Reklam;
  // Scene data: the confirmation shown after the double.
  Handle<GameObject> OkPanel;
  // Scene data: the object carrying the race controller; the player car once the double is granted.
  Handle<GameObject> player;
  // Scene data: the results screen's double button.
  Handle<GameObject> x2bttn;

  void start() override;

  // The double button.
  void x2Rewarded();
  // The double's callback: shows OkPanel, hides the button, adds the race's coins and tokens once more.
  // Experience is not doubled.
  void x2Ver();
  // The race's interstitial hook; it shows nothing.
  void FinalInterstitial() {}
  // Named after its placement for the host application; it does nothing.
  void WatchVideoX2Rewarded() {}

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  bool linked_ = false;
  bool doubled_ = false;
  AdBridge::RequestId doubleRequest_ = 0;
};

}  // namespace nm
