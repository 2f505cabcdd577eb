#pragma once
// The ad controller on the persistent ad object "Reklam(Clone)": it remembers the support object of the
// current scene (each scene's ad support links it when it starts) and one pending reward kind. The
// rewards themselves run through the support components; its request operations do nothing.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class TQ_ReklamHeyzap : public Component {
public:
  // Reward kind of the pending request (rewards::kCoins, kToken, kDouble).
  int odul = 0;
  // The ad support object of the current scene; empty until a support links it.
  Handle<GameObject> ReklamDestek;
  // A request is pending; nothing clears it once set.
  bool istek = false;

  // Keeps the persistent object across scene loads.
  void awake() override;

  // Mark a coin, token or double request pending, unless one is pending already.
  void CR();
  void TR();
  void XR();
  // Kept for the host application, which may call them by name; they do nothing.
  void calbacks() {}
  void RewardedCagir() {}
  void startVideo() {}
  void OdulVer() {}
  void FI() {}

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void request(int kind);
};

}  // namespace nm
