#pragma once
// The race's interstitial hook: whenever it is enabled it calls FinalInterstitial() of the race's ad
// support.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class TQ_ReklamInterstitialAc : public Component {
public:
  // Scene data: the object carrying the race's TQ_ReklamDestekGame.
  Handle<GameObject> reklamDestek;

  void onEnable() override;
};

}  // namespace nm
