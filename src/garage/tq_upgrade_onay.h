#pragma once
// The paint confirmation dialog: its yes and no reach the paint item that opened it.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class GameObject;

class TQ_UpgradeOnay : public Component {
public:
  // The paint item's object waiting for confirmation; empty until a paint item opens the dialog.
  Handle<GameObject> onaylanacakUpgrade;

  void yes();
  void no();
  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
