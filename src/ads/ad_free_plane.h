#pragma once
// The ad-free offer panel, reached through its scene singleton. Its buy button starts the rewarded
// "BuyAdFree"; the unlock suppresses placement ads for good: in this run at once, in later runs from the
// stored "UnlockAdFree" when the menu wakes.

#include <string_view>

#include "foundation/singleton.h"
#include "platform/core/handle.h"

namespace nm {

class AdFreePlane : public NuvoSingleton<AdFreePlane> {
public:
  // Raised on the event bus once the unlock is stored; the showroom hides its offer button on it.
  static constexpr std::string_view kUnlockedEvent = "去广告成功";

  // Scene data: the offer panel.
  Handle<GameObject> adfree;

  void ShowAdFree();
  void HideAdFree();
  // The buy button: starts "BuyAdFree" with UnlockAdFree() as its success callback.
  void UnlockAdFree1();
  // Suppresses placement ads, hides the offer, stores "UnlockAdFree" 1 and raises kUnlockedEvent.
  void UnlockAdFree();

  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
