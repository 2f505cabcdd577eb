#pragma once
// The lucky wheel: one token per spin draws one of seven results, turns the disc to the result's angle,
// plays the wheel's animation and sound, and 20 s of game time later pays the prize (coins, a paint, a
// sticker, a wheel or tokens). It also sells a token for 2500 coins. The paint, sticker and wheel prizes
// go through the paint, sticker and wheel items on the same object.

#include <memory>
#include <string>

#include "garage/paint_colors.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace nm {

class GameObject;
class Text;
struct AudioClip;

class TQ_LuckyWheel : public Component {
public:
  static constexpr int kResults = 7;
  static constexpr float kDegreesPerResult = 45;
  static constexpr float kSpinSeconds = 20;
  static constexpr float kSpinVolume = 0.7f;
  static constexpr int kTokenPrice = 2500;
  static constexpr std::string_view kSpinState = "luckywheelCark";

  // The wheel: its animator and audio source; its child 0's child 0 is the disc.
  Handle<GameObject> cark;
  Handle<GameObject> backbttn;
  int rand = 0;
  Handle<GameObject> enoughTokenPanel;
  Handle<GameObject> enoughMoneyPanel;
  Handle<GameObject> infoPanel;
  Handle<Text> info;
  pickedColorHs _pickedColorHs = pickedColorHs::White;
  std::shared_ptr<const AudioClip> carkses;
  Handle<GameObject> TokenOkPanel;

  // Takes a token and starts a spin; nothing while one runs, the no-token panel without a token.
  void spin();
  void BuyTokenWithCoin();
  // Only logs; tokens for videos come from the menu's ad support.
  void WatchVideoForToken();
  void WheelSuccess() {}

  // The end of a spin: the prize, then the wheel stops and the back button returns.
  void spinSon();
  void GiftCoin();
  void GiftPaint();
  void GiftSticker();
  void GiftWheel();
  void GiftToken();

  bool callOperation(std::string_view name, const OperationArg& arg) override;

  // The draws of the prizes, inclusive ranges.
  static int drawCoins();
  static int drawTokens();
  static int drawPaint();
  static int drawSticker();
  static int drawWheel();
  // The paint prize's text for colour number 1..10; empty otherwise.
  static std::string_view paintText(int colorNumber);

private:
  bool spinning() const;
  void say(std::string text) const;
};

}  // namespace nm
