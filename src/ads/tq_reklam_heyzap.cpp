/*
 * Holds back repeated reward requests and answers operation names. The three request methods go
 * through one gate, so CR() followed by XR() leaves odul at rewards::kCoins.
 */
#include "ads/tq_reklam_heyzap.h"

#include "ads/placements.h"
#include "platform/core/engine.h"

namespace nm {

void TQ_ReklamHeyzap::awake() { engine().keepAcrossLoads(gameObject()); }

void TQ_ReklamHeyzap::request(int kind) {
  if (istek) return;
  istek = true;
  odul = kind;
}

void TQ_ReklamHeyzap::CR() { request(rewards::kCoins); }
void TQ_ReklamHeyzap::TR() { request(rewards::kToken); }
void TQ_ReklamHeyzap::XR() { request(rewards::kDouble); }

bool TQ_ReklamHeyzap::callOperation(std::string_view name, const OperationArg&) {
  if (name == "CR") {
    CR();
  } else if (name == "TR") {
    TR();
  } else if (name == "XR") {
    XR();
  } else {
    // True only means that the name is known; these operations have nothing to run.
    return name == "calbacks" || name == "RewardedCagir" || name == "startVideo" || name == "OdulVer" || name == "FI";
  }
  return true;
}

}  // namespace nm
