#include "garage/tq_lucky_wheel.h"

#include <array>

#include "foundation/balance.h"
#include "foundation/prefs_keys.h"
#include "garage/kb_modification_color.h"
#include "garage/kb_modification_wheel.h"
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

constexpr std::array<std::string_view, 11> kPaintTexts = {
    "",
    "你获得了灰色车漆",
    "你获得了黑色车漆",
    "你获得了黄色车漆",
    "你获得了橙色车漆",
    "你获得了红色车漆",
    "你获得了紫色车漆",
    "你获得了绿色车漆",
    "你获得了蓝色车漆",
    "你获得了深蓝车漆",
    "你获得了粉色车漆",
};

}  // namespace

int TQ_LuckyWheel::drawCoins() { return draw(200, 6000); }
int TQ_LuckyWheel::drawTokens() { return draw(1, 5); }
int TQ_LuckyWheel::drawPaint() { return draw(1, 10); }
int TQ_LuckyWheel::drawSticker() { return draw(1, 9); }
int TQ_LuckyWheel::drawWheel() { return draw(1, 10); }

std::string_view TQ_LuckyWheel::paintText(int colorNumber) {
  return colorNumber >= 1 && colorNumber < static_cast<int>(kPaintTexts.size())
             ? kPaintTexts[static_cast<std::size_t>(colorNumber)]
             : std::string_view();
}

bool TQ_LuckyWheel::spinning() const {
  const Animator* animator = cark ? cark->getComponent<Animator>() : nullptr;
  return animator && animator->enabled();
}

void TQ_LuckyWheel::say(std::string text) const {
  if (Text* label = info.get()) label->setText(std::move(text));
}

void TQ_LuckyWheel::spin() {
  if (spinning()) return;
  if (Prefs::getInt(keys::kToken) <= 0) {
    showPanel(enoughTokenPanel);
    return;
  }
  GameObject* wheel = cark.get();
  if (!wheel) {
    logError("TQ_LuckyWheel: no wheel to spin");
    return;
  }
  rand = Random::range(0, kResults);
  Transform& art = wheel->transform();
  if (art.childCount() > 0 && art.child(0).childCount() > 0) {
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
  invoke("spinSon", kSpinSeconds);
  addToStored(keys::kToken, -1);
}

void TQ_LuckyWheel::spinSon() {
  showPanel(infoPanel);
  switch (rand) {
    case 1: GiftPaint(); break;
    case 2: GiftSticker(); break;
    case 4: GiftToken(); break;
    case 5: GiftWheel(); break;
    default: GiftCoin(); break;
  }
  if (Animator* animator = cark ? cark->getComponent<Animator>() : nullptr) animator->setEnabled(false);
  showPanel(backbttn);
}

void TQ_LuckyWheel::GiftCoin() {
  const int amount = drawCoins();
  addToStored(keys::kCurrency, amount);
  say("你获得 " + std::to_string(amount) + " 金币");
}

void TQ_LuckyWheel::GiftToken() {
  const int amount = drawTokens();
  addToStored(keys::kToken, amount);
  say("你获得 " + std::to_string(amount) + " 代币");
}

void TQ_LuckyWheel::GiftPaint() {
  const int color = drawPaint();
  KB_ModificationColor* paint = gameObject().getComponent<KB_ModificationColor>();
  say(std::string(paintText(color)));
  if (!paint) {
    logError("TQ_LuckyWheel: the panel has no paint item");
    return;
  }
  paint->rndmclr = color;
  paint->LuckyWhelRandomPaint();
}

void TQ_LuckyWheel::GiftSticker() {
  const int index = drawSticker();
  say("你获得了1个车贴");
  TQ_Sticker* sticker = gameObject().getComponent<TQ_Sticker>();
  if (!sticker) {
    logError("TQ_LuckyWheel: the panel has no sticker item");
    return;
  }
  sticker->stickerIndex = index;
  sticker->OnClick();
}

void TQ_LuckyWheel::GiftWheel() {
  const int index = drawWheel();
  if (KB_ModificationWheel* wheel = gameObject().getComponent<KB_ModificationWheel>()) {
    wheel->wheelIndex = index;
    wheel->LuckyWheelRandomHheel();
  } else {
    logError("TQ_LuckyWheel: the panel has no wheel item");
  }
  say("你获得了1个车轮");
}

void TQ_LuckyWheel::BuyTokenWithCoin() {
  const int coins = Prefs::getInt(keys::kCurrency);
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
