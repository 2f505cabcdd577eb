#pragma once
// One performance upgrade of the garage: speed, handling or brake (five levels each), or the siren,
// nitrous or turbo (bought once). It acts on the applier it is bound to: the active car's, bound when the
// item is enabled and again whenever a car's applier is enabled.

#include <string>

#include "garage/applier_bindable.h"
#include "platform/core/handle.h"

namespace nm {

class GameObject;
class Image;
class KB_ModApplier;
class Text;

enum class RowState;
enum class UpgradeClass { Speed = 0, Handling = 1, Brake = 2, Siren = 3, NOS = 4, Turbo = 5 };

class KB_ModificationUpgrade : public ApplierBindable {
public:
  UpgradeClass upgradeClass = UpgradeClass::Speed;
  Handle<KB_ModApplier> applier;
  int upgradePrice = 0;
  bool fullyUpgraded = false;
  Handle<Text> priceLabel;
  Handle<Image> priceImage;
  Handle<GameObject> upgradeOkPanel, enoughMoneyPanel;

  void bindApplier(KB_ModApplier& car) override;

  // Finds the price image above the configured label.
  void awake() override;
  // Binds to the active car's applier.
  void onEnable() override;
  // fullyUpgraded and the label: completeLabel(), else the price in coins.
  void update() override;
  // The label of a complete upgrade, in the chosen language.
  static std::string completeLabel();

  void OnClick();
  // Charges the price once, after the upgrade is applied; nothing when the balance is short or the
  // upgrade is complete.
  void BuyUpgrade();

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  bool complete(const KB_ModApplier& car) const;
  // The siren switches on and off once bought; nitrous and turbo stay fitted.
  RowState rowState(const KB_ModApplier& car) const;
  void upgrade() const;
};

}  // namespace nm
