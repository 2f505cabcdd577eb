/*
 * Passes the dialog's answer to the paint item held in onaylanacakUpgrade. Both answers go through
 * one lookup, and the item itself carries out the acceptance or the refusal.
 */
#include "garage/tq_upgrade_onay.h"

#include "garage/kb_modification_color.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace nm {

namespace {

// Returns null, after logging, when the handle is empty or its object has no paint item; the
// answer then has no effect.
KB_ModificationColor* waiting(const Handle<GameObject>& item) {
  KB_ModificationColor* paint = item ? item->getComponent<KB_ModificationColor>() : nullptr;
  if (!paint) logError("TQ_UpgradeOnay: no paint item waits for confirmation");
  return paint;
}

}  // namespace

void TQ_UpgradeOnay::yes() {
  if (KB_ModificationColor* paint = waiting(onaylanacakUpgrade)) paint->upgradeYes();
}

void TQ_UpgradeOnay::no() {
  if (KB_ModificationColor* paint = waiting(onaylanacakUpgrade)) paint->upgradeNo();
}

bool TQ_UpgradeOnay::callOperation(std::string_view name, const OperationArg&) {
  if (name == "yes") yes();
  else if (name == "no") no();
  else return false;
  return true;
}

}  // namespace nm
