#pragma once
// One paint colour of the garage. Pressing an owned colour paints and saves it; pressing one not owned
// previews it and opens the confirmation dialog, whose yes buys it (the colour is saved when it is pressed
// again, now owned) and whose no puts the stored colour back.

#include "garage/paint_colors.h"
#include "garage/shop_item.h"

namespace nm {

class KB_ModificationColor : public ShopItem {
public:
  pickedColor _pickedColor = pickedColor::White;
  int colorPrice = 0;
  bool unlocked = false;
  Handle<Text> priceLabel;
  Handle<Image> priceImage;
  // The lucky wheel's drawn colour number, 1..10.
  int rndmclr = 0;
  Handle<GameObject> upgradeOkPanel, enoughMoneyPanel;
  // The confirmation dialog (it carries TQ_UpgradeOnay).
  Handle<GameObject> OnayPanel;
  Color SonColor{};

  // Finds the label and price image, when the object carries a button.
  void awake() override;
  // Ownership and label for the car on show.
  void update() override;

  void OnClick();
  void upgradeYes();
  void upgradeNo();
  void BuyColor();
  // The lucky wheel's paint prize: paints colour rndmclr when this item is owned, else buys this colour.
  void LuckyWhelRandomPaint();

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  std::string ownedKey() const;
};

}  // namespace nm
