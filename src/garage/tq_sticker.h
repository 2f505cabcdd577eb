#pragma once
// One sticker of the part shop (1..9; 0 takes the sticker off): bought when pressed while not owned,
// fitted when owned. Its label is kept only when its object carries a button; either panel is shown only
// when configured.

#include "garage/shop_item.h"

namespace nm {

class TQ_Sticker : public ShopItem {
public:
  int stickerIndex = 0;
  int stickerPrice = 0;
  bool unlocked = false;
  Handle<Text> priceLabel;
  Handle<Image> priceImage;
  Handle<GameObject> upgradeOkPanel, enoughMoneyPanel;

  void awake() override;
  void update() override;
  // Owned as the last frame's upkeep found it, for the index the item held then.
  void OnClick();
  void BuySticker();
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  std::string ownedKey() const;
};

}  // namespace nm
