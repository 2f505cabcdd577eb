/*
 * Runs a tip as a chain of timed steps: ShowTip starts the slide, its completion calls
 * onSlideDone, and that schedules onWaitDone, which fades and hides the label. The slide and wait
 * callbacks carry a handle and a tip number, so they do nothing once the component is gone. start
 * has to run before the first tip, since it records the resting position.
 */
#include "menu/show_text.h"

#include "foundation/event_center.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

namespace nm {

void ShowText::start() {
  if (Text* label = tipText.get()) tipTextVector3 = label->transform().position();
}

void ShowText::onEnable() {
  EventCenter::Instance().AddEventListener(kShowTipEvent, listener<&ShowText::ShowTip>(this));
}

void ShowText::onDisable() {
  EventCenter::Instance().RemoveEventListener(kShowTipEvent, listener<&ShowText::ShowTip>(this));
}

void ShowText::ShowTip(const std::string& text) {
  Text* label = tipText.get();
  if (!label) {
    logWarning("ShowText: no tip label to show \"" + text + "\"");
    return;
  }
  GameObject& object = label->gameObject();
  Tweens& tweens = Tweens::of(engine());
  tweens.kill(object);
  isFadingOut = false;
  // Makes an earlier wait stale: if tip 1 is waiting when tip 2 arrives, onWaitDone(1) finds
  // tipCount_ at 2 and returns.
  const std::uint64_t tip = ++tipCount_;

  object.setActive(true);
  label->setText(text);
  Color color = label->color();
  color.a = 1;
  label->setColor(color);
  // With a resting y of 500 the slide runs from 300 up to 500.
  object.transform().setPosition(tipTextVector3 - Vector3{0, kSlideDistance, 0});

  const Handle<ShowText> self(this);
  tweens.moveY(object, tipTextVector3.y, kSlideSeconds).onComplete([self, tip] {
    if (ShowText* alive = self.get()) alive->onSlideDone(tip);
  });
}

void ShowText::onSlideDone(std::uint64_t tip) {
  isFadingOut = true;
  const Handle<ShowText> self(this);
  Tweens::of(engine()).delayedCall(kWaitSeconds, [self, tip] {
    if (ShowText* alive = self.get()) alive->onWaitDone(tip);
  });
}

void ShowText::onWaitDone(std::uint64_t tip) {
  if (!isFadingOut || tip != tipCount_) return;
  Text* label = tipText.get();
  if (!label) return;
  const Handle<GameObject> object(label->gameObject());
  Tweens::of(engine()).fadeText(*label, 0, kFadeSeconds).onComplete([object] {
    if (GameObject* o = object.get()) o->setActive(false);
  });
}

bool ShowText::callOperation(std::string_view name, const OperationArg& arg) {
  if (name != "ShowTip") return false;
  if (const auto* text = std::get_if<std::string>(&arg)) {
    ShowTip(*text);
  } else {
    logError("ShowText.ShowTip needs a text argument");
  }
  return true;
}

}  // namespace nm
