/*
 * Runs the lucky wheel: a token buys a spin whose prize is drawn at the start and only revealed at
 * the end. spin() stores result, amount and car in the preferences and schedules spinSon(), which
 * pays through payStoredPrize() and grant(). Because the prize is stored, start() or the next
 * spin() can pay one whose spin was cut short. The Gift methods skip the storage and call grant()
 * directly. Paint, stickers and wheels belong to the car named in the prize, which need not be the
 * car on show when it is paid.
 */
#include "garage/tq_lucky_wheel.h"

#include <array>

#include "foundation/balance.h"
#include "foundation/prefs_keys.h"
#include "foundation/localization.h"
#include "garage/garage_showroom.h"
#include "garage/kb_mod_applier.h"
#include "garage/kb_modification_color.h"
#include "garage/kb_modification_wheel.h"
#include "garage/paint_colors.h"
#include "garage/shop_item.h"
#include "garage/tq_sticker.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/animator.h"
#include "platform/settings/prefs.h"
#include "platform/ui/text.h"

namespace nm {

namespace {

// An integer in [low, high], both ends included.
int draw(int low, int high) { return Random::range(low, high + 1); }

}  // namespace

int TQ_LuckyWheel::drawCoins() { return draw(kCoinsLow, kCoinsHigh); }
int TQ_LuckyWheel::drawTokens() { return draw(kTokensLow, kTokensHigh); }
int TQ_LuckyWheel::drawPaint() { return draw(kPaintLow, kPaintHigh); }
int TQ_LuckyWheel::drawSticker() { return draw(kStickerLow, kStickerHigh); }
int TQ_LuckyWheel::drawWheel() { return draw(kWheelLow, kWheelHigh); }

// Results without a case of their own are coins, here as in validPrize() and grant(); a new kind
// of prize needs a case in all three.
int TQ_LuckyWheel::drawAmount(int result) {
  switch (result) {
    case kPaintResult: return drawPaint();
    case kStickerResult: return drawSticker();
    case kTokensResult: return drawTokens();
    case kWheelResult: return drawWheel();
    default: return drawCoins();
  }
}

// Tests against the same inclusive bounds the draw functions use, so each drawn amount passes. The
// default case must also check the result number, since any unknown number lands there.
bool TQ_LuckyWheel::validPrize(int result, int amount) {
  const auto within = [amount](int low, int high) { return amount >= low && amount <= high; };
  switch (result) {
    case kPaintResult: return within(kPaintLow, kPaintHigh);
    case kStickerResult: return within(kStickerLow, kStickerHigh);
    case kTokensResult: return within(kTokensLow, kTokensHigh);
    case kWheelResult: return within(kWheelLow, kWheelHigh);
    default: return result >= 0 && result < kResults && within(kCoinsLow, kCoinsHigh);
  }
}

std::string TQ_LuckyWheel::paintText(int colorNumber) {
  if (colorNumber < kPaintLow || colorNumber > kPaintHigh) return {};
  // The enumeration name becomes part of the caption's key: Red looks up "PaintRedText". The range
  // check above comes first because the name is empty for a value outside the enumeration.
  const std::string color(paintColorName(static_cast<pickedColor>(colorNumber)));
  return formatText(localized("PrizePaintFormat", "你获得了{0}车漆"), {localized("Paint" + color + "Text", color)});
}

// The items on this object serve to hand out prizes. With prizeOnly set, keepOwnership() does not
// record a key for a free item, so a variant is not owned before it is won.
void TQ_LuckyWheel::awake() {
  if (auto* paint = gameObject().getComponent<KB_ModificationColor>()) paint->prizeOnly = true;
  if (auto* sticker = gameObject().getComponent<TQ_Sticker>()) sticker->prizeOnly = true;
  if (auto* wheel = gameObject().getComponent<KB_ModificationWheel>()) wheel->prizeOnly = true;
}

void TQ_LuckyWheel::start() {
  // Pays a prize still stored from an earlier run. The text goes to the info label, but no panel
  // is opened here.
  if (payStoredPrize()) logWarning("TQ_LuckyWheel: paid the prize of a spin that did not end");
}

// The animator's enabled flag is the only record of a running spin: spin() sets it and spinSon()
// clears it, so anything else that switches the animator changes what this reports.
bool TQ_LuckyWheel::spinning() const {
  const Animator* animator = cark ? cark->getComponent<Animator>() : nullptr;
  return animator && animator->enabled();
}

void TQ_LuckyWheel::say(std::string text) const {
  if (Text* label = info.get()) label->setText(std::move(text));
}

std::string TQ_LuckyWheel::carOnShow() const {
  const GarageShowroom* showroom = engine().findObjectOfType<GarageShowroom>();
  const KB_ModApplier* car = showroom ? showroom->applierOnShow() : nullptr;
  return car ? car->gameObject().name() : std::string();
}

void TQ_LuckyWheel::spin() {
  if (spinning()) return;
  // The prize of a spin cut short: paid without its panel, which this spin's end shows for its own prize.
  if (payStoredPrize()) logWarning("TQ_LuckyWheel: paid the prize of a spin that did not end");
  // Checked after the stored prize is paid, so tokens won in the interrupted spin already count
  // towards this one.
  if (Prefs::getInt(keys::kToken) <= 0) {
    showPanel(enoughTokenPanel);
    return;
  }
  // This return comes before the token is taken, so a missing wheel costs the player nothing.
  GameObject* wheel = cark.get();
  if (!wheel) {
    logError("TQ_LuckyWheel: no wheel to spin");
    return;
  }
  // The upper bound is excluded, giving 0 to kResults - 1, the same range validPrize() accepts.
  rand = Random::range(0, kResults);
  // The car is fixed now, so browsing to another one during the spin does not redirect the prize.
  const Prize prize{rand, drawAmount(rand), carOnShow()};
  Transform& art = wheel->transform();
  if (art.childCount() > 0 && art.child(0).childCount() > 0) {
    // Turns the disc in proportion to the result: result 0 leaves it at 0 degrees and result 3
    // puts it at three times kDegreesPerResult. A missing disc is only logged; the spin still runs
    // and pays.
    art.child(0).child(0).setLocalEulerAngles({0, 0, kDegreesPerResult * static_cast<float>(rand)});
  } else {
    logError("TQ_LuckyWheel: the wheel has no disc to turn");
  }
  if (AudioSource* sound = wheel->getComponent<AudioSource>()) sound->playOneShot(carkses, kSpinVolume);
  showPanel(backbttn, false);
  if (Animator* animator = wheel->getComponent<Animator>()) {
    animator->setEnabled(true);
    animator->play(kSpinState, 0);
  }
  // The back button stays hidden until spinSon() runs and shows it again.
  invoke("spinSon", kSpinSeconds);
  // These three keys are the whole record of the prize; payStoredPrize() takes the presence of the
  // first as the sign that one is waiting. The token is deducted only after they are written.
  Prefs::setInt(keys::kWheelPrize, prize.result);
  Prefs::setInt(keys::kWheelPrizeAmount, prize.amount);
  Prefs::setString(keys::kWheelPrizeCar, prize.car);
  addToStored(keys::kToken, -1);
}

// Ends the spin: the prize is paid first, then the animator is switched off, which lets spin()
// start again. A second call finds nothing stored and logs an error instead of paying twice.
void TQ_LuckyWheel::spinSon() {
  showPanel(infoPanel);
  if (!payStoredPrize()) logError("TQ_LuckyWheel: the spin ended with no prize stored");
  if (Animator* animator = cark ? cark->getComponent<Animator>() : nullptr) animator->setEnabled(false);
  showPanel(backbttn);
}

// Returns whether a prize was stored, not whether it was paid: an invalid one is dropped and still
// gives true.
bool TQ_LuckyWheel::payStoredPrize() {
  if (!Prefs::hasKey(keys::kWheelPrize)) return false;
  const Prize prize{Prefs::getInt(keys::kWheelPrize), Prefs::getInt(keys::kWheelPrizeAmount),
                    Prefs::getString(keys::kWheelPrizeCar)};
  // Deleted before the grant, so the same prize cannot be paid again by a later call. The values
  // were copied out above.
  Prefs::deleteKey(keys::kWheelPrize);
  Prefs::deleteKey(keys::kWheelPrizeAmount);
  Prefs::deleteKey(keys::kWheelPrizeCar);
  // Stored values may not come from a draw, and grantPaint() casts the amount to a colour, so the
  // bounds are checked before anything is granted.
  if (!validPrize(prize.result, prize.amount)) {
    logError("TQ_LuckyWheel: dropped a stored prize that no spin draws (result " + std::to_string(prize.result) +
             ", amount " + std::to_string(prize.amount) + ")");
    return true;
  }
  grant(prize);
  return true;
}

void TQ_LuckyWheel::grant(const Prize& prize) {
  switch (prize.result) {
    case kPaintResult: grantPaint(prize); break;
    case kStickerResult: grantSticker(prize); break;
    case kTokensResult:
      addToStored(keys::kToken, prize.amount);
      say(formatText(localized("PrizeTokensFormat", "你获得 {0} 代币"), {std::to_string(prize.amount)}));
      break;
    case kWheelResult: grantWheel(prize); break;
    default:
      addToStored(keys::kCurrency, prize.amount);
      say(formatText(localized("PrizeCoinsFormat", "你获得 {0} 金币"), {std::to_string(prize.amount)}));
      break;
  }
}

// The gifts grant a freshly drawn prize at once, to the car on show, with no token taken and no
// spin.
void TQ_LuckyWheel::GiftCoin() { grant({kCoinResult, drawCoins(), carOnShow()}); }
void TQ_LuckyWheel::GiftToken() { grant({kTokensResult, drawTokens(), carOnShow()}); }
void TQ_LuckyWheel::GiftPaint() { grant({kPaintResult, drawPaint(), carOnShow()}); }
void TQ_LuckyWheel::GiftSticker() { grant({kStickerResult, drawSticker(), carOnShow()}); }
void TQ_LuckyWheel::GiftWheel() { grant({kWheelResult, drawWheel(), carOnShow()}); }

void TQ_LuckyWheel::grantPaint(const Prize& prize) {
  say(paintText(prize.amount));
  if (prize.car.empty()) {
    logError("TQ_LuckyWheel: a paint prize with no car to go to");
    return;
  }
  // Ownership is recorded under the prize's car before anything else, so it holds even when the
  // return below skips the painting.
  Prefs::setInt(keys::ownedColorKey(prize.car, paintColorName(static_cast<pickedColor>(prize.amount))), 1);
  KB_ModificationColor* paint = gameObject().getComponent<KB_ModificationColor>();
  // With another car on show, the paint is owned but not applied; unlike stickers and wheels, no
  // selection is stored for later.
  if (!paint || prize.car != carOnShow()) return;
  paint->unlocked = true;
  paint->rndmclr = prize.amount;
  paint->LuckyWhelRandomPaint();
}

void TQ_LuckyWheel::grantSticker(const Prize& prize) {
  say(localized("PrizeStickerText", "你获得了1个车贴"));
  if (prize.car.empty()) {
    logError("TQ_LuckyWheel: a sticker prize with no car to go to");
    return;
  }
  // Ownership and fitting are separate keys: this one records the win, and the selected sticker is
  // either stored below or left to the item's own click.
  Prefs::setInt(keys::ownedStickerKey(prize.car, prize.amount), 1);
  TQ_Sticker* sticker = gameObject().getComponent<TQ_Sticker>();
  if (!sticker || prize.car != carOnShow()) {
    // Fitted for the car's next showing: its applier loads the stored choice.
    Prefs::setInt(keys::selectedStickerKey(prize.car), prize.amount);
    return;
  }
  // The item on this object has no fixed variant; it is pointed at the won sticker and then
  // pressed as a player would press it.
  sticker->stickerIndex = prize.amount;
  sticker->unlocked = true;
  sticker->OnClick();
}

void TQ_LuckyWheel::grantWheel(const Prize& prize) {
  say(localized("PrizeRimText", "你获得了1个车轮"));
  if (prize.car.empty()) {
    logError("TQ_LuckyWheel: a wheel prize with no car to go to");
    return;
  }
  Prefs::setInt(keys::ownedWheelKey(prize.car, prize.amount), 1);
  KB_ModificationWheel* wheel = gameObject().getComponent<KB_ModificationWheel>();
  // Compares with the car on show now, which may differ from the one at the start of the spin. In
  // that case only the stored selection changes, and the visible car keeps its wheels.
  if (!wheel || prize.car != carOnShow()) {
    Prefs::setInt(keys::selectedWheelKey(prize.car), prize.amount);
    return;
  }
  wheel->wheelIndex = prize.amount;
  wheel->LuckyWheelRandomHheel();
}

void TQ_LuckyWheel::BuyTokenWithCoin() {
  const int coins = Prefs::getInt(keys::kCurrency);
  // Coins equal to the price are enough and leave a balance of 0.
  if (coins < kTokenPrice) {
    showPanel(enoughMoneyPanel);
    return;
  }
  addToStored(keys::kCurrency, -kTokenPrice);
  addToStored(keys::kToken, 1);
  showPanel(TokenOkPanel);
}

void TQ_LuckyWheel::WatchVideoForToken() { logInfo("reklam bas"); }

bool TQ_LuckyWheel::callOperation(std::string_view name, const OperationArg&) {
  using NoArgument = void (TQ_LuckyWheel::*)();
  // Maps operation names to methods, matched exactly. "spinSon" must stay the same text that
  // spin() passes to invoke().
  static constexpr std::array<std::pair<std::string_view, NoArgument>, 10> kOperations{{
      {"spin", &TQ_LuckyWheel::spin},
      {"BuyTokenWithCoin", &TQ_LuckyWheel::BuyTokenWithCoin},
      {"WatchVideoForToken", &TQ_LuckyWheel::WatchVideoForToken},
      {"WheelSuccess", &TQ_LuckyWheel::WheelSuccess},
      {"spinSon", &TQ_LuckyWheel::spinSon},
      {"GiftCoin", &TQ_LuckyWheel::GiftCoin},
      {"GiftPaint", &TQ_LuckyWheel::GiftPaint},
      {"GiftSticker", &TQ_LuckyWheel::GiftSticker},
      {"GiftWheel", &TQ_LuckyWheel::GiftWheel},
      {"GiftToken", &TQ_LuckyWheel::GiftToken},
  }};
  for (const auto& [operation, method] : kOperations) {
    if (operation == name) {
      (this->*method)();
      return true;
    }
  }
  return false;
}

}  // namespace nm
