#pragma once
// One camber setting of the part shop (front and rear angles): bought when pressed while not owned, set
// through the showroom when owned.

#include "garage/shop_item.h"

namespace nm {

class DV_WheelCollider;

class TQ_Camber : public ShopItem {
public:
  float onCamber = 0;
  float arkaCamber = 0;
  int camberPrice = 0;
  bool unlocked = false;
  Handle<Text> priceLabel;
  Handle<Image> priceImage;
  Handle<GameObject> upgradeOkPanel, enoughMoneyPanel;

  void awake() override;
  void update() override;
  void OnClick();
  void BuyCamber();
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  std::string ownedKey() const;
};

// The text of a float in ownership keys: its shortest decimal form ("0", "-2", "-1.5"), a point as the
// separator. Stored ownership depends on it, so it never changes.
std::string floatKeyText(float value);

// Whether the left front and left rear wheels of the car on show hold front and rear in field (camber or
// suspension distance); false without a car or its wheels.
bool wheelsHold(const KB_ModApplier* car, float DV_WheelCollider::*field, float front, float rear);

}  // namespace nm
