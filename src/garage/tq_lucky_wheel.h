#pragma once
// The lucky wheel: one token per spin draws one of seven results, turns the disc to the result's angle,
// plays the wheel's animation and sound, and 20 s of game time later pays the prize (coins, a paint, a
// sticker, a wheel or tokens). It also sells a token for 2500 coins. The paint, sticker and wheel prizes
// go through the paint, sticker and wheel items on the same object.
//
// The whole prize is drawn when the spin starts and stored, with the car it is won for, in the same frame
// (so the same commit) that takes the token; the spin's end pays and clears it. A run cut short during the
// spin leaves the prize stored: the wheel pays it once when it is next shown, and a spin that still finds
// one pays it before anything else. Paint, sticker and wheel prizes become the car's own without a
// charge; the wheel and the sticker are fitted, the paint is shown.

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
  // The results that pay something other than coins.
  static constexpr int kCoinResult = 0;
  static constexpr int kPaintResult = 1;
  static constexpr int kStickerResult = 2;
  static constexpr int kTokensResult = 4;
  static constexpr int kWheelResult = 5;
  // Each prize's amount, both ends included.
  static constexpr int kCoinsLow = 200, kCoinsHigh = 6000;
  static constexpr int kTokensLow = 1, kTokensHigh = 5;
  static constexpr int kPaintLow = 1, kPaintHigh = 10;  // never White
  static constexpr int kStickerLow = 1, kStickerHigh = 9;
  static constexpr int kWheelLow = 1, kWheelHigh = 10;  // never the catalogue's entry 0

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

  // The end of a spin: the stored prize, then the wheel stops and the back button returns.
  void spinSon();
  // Each draws its prize's amount and grants it for the car on show.
  void GiftCoin();
  void GiftPaint();
  void GiftSticker();
  void GiftWheel();
  void GiftToken();

  bool callOperation(std::string_view name, const OperationArg& arg) override;

  // A drawn result with its amount and the car (NAME) it is won for; the car is empty when none is on show.
  struct Prize {
    int result = 0;
    int amount = 0;
    std::string car;
  };
  // Pays the stored prize of a spin and clears it in the same frame; false when none is stored.
  bool payStoredPrize();

  // The draws of the prizes, inclusive ranges.
  static int drawCoins();
  static int drawTokens();
  static int drawPaint();
  static int drawSticker();
  static int drawWheel();
  // The paint prize's text for colour number 1..10; empty otherwise.
  static std::string paintText(int colorNumber);

  // The amount of result's prize: coins, a colour number, a sticker index, tokens or a wheel index.
  static int drawAmount(int result);
  // Whether amount can be result's prize; a stored prize that is not is dropped with a log line.
  static bool validPrize(int result, int amount);

  void awake() override;
  // Pays the prize of a spin cut short in an earlier run, once the wheel is first shown.
  void start() override;

private:
  bool spinning() const;
  void say(std::string text) const;
  // NAME of the car on show; empty when none is.
  std::string carOnShow() const;
  void grant(const Prize& prize);
  void grantPaint(const Prize& prize);
  void grantSticker(const Prize& prize);
  void grantWheel(const Prize& prize);
};

}  // namespace nm
