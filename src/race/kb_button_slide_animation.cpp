/*
 * Moves a widget from an off-screen start back to the layout position it had on waking. Animate()
 * only arms the slide; update() then waits for the predecessor, moves the widget, and on arrival
 * starts a counting child if there is one. The slide counts as ended once that count has ended,
 * which in turn releases a slide waiting for this one.
 */
#include "race/kb_button_slide_animation.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "race/kb_count_animation.h"
#include "race/reveal_sound.h"

namespace nm {
namespace {

constexpr float kArrivedDistance = 0.05f;

Vector2 moveTowards(Vector2 current, Vector2 target, float maxDistance) {
  const Vector2 remaining = target - current;
  const float distance = remaining.magnitude();
  // Also covers a distance of zero, which would otherwise be divided by below.
  if (distance <= maxDistance) return target;
  return current + remaining / distance * maxDistance;
}

}  // namespace

void KB_ButtonSlideAnimation::awake() {
  getRect = getComponent<RectTransform>();
  if (!getRect) {
    logError("KB_ButtonSlideAnimation on \"" + gameObject().name() + "\": the widget has no layout rectangle");
    return;
  }
  // Must be read before SetOffset() moves the widget, or the slide would end off-screen.
  originalPosition = getRect->anchoredPosition();
  SetOffset();
}

void KB_ButtonSlideAnimation::onEnable() {
  if (!actWhenEnabled) return;
  SetOffset();
  endedAnimation = false;
  Animate();
}

bool KB_ButtonSlideAnimation::callOperation(std::string_view name, const OperationArg&) {
  if (name == "Animate") {
    Animate();
  } else if (name == "SetOffset") {
    SetOffset();
  } else {
    return false;
  }
  return true;
}

void KB_ButtonSlideAnimation::SetOffset() {
  RectTransform* rect = getRect.get();
  if (!rect) return;
  switch (slideFrom) {
    // The start replaces one coordinate and keeps the other, so the widget travels along a single
    // axis.
    case SlideFrom::Left: rect->setAnchoredPosition({-1000, originalPosition.y}); break;
    case SlideFrom::Right: rect->setAnchoredPosition({1000, originalPosition.y}); break;
    case SlideFrom::Top: rect->setAnchoredPosition({originalPosition.x, 500}); break;
    case SlideFrom::Buttom: rect->setAnchoredPosition({originalPosition.x, -500}); break;
  }
}

void KB_ButtonSlideAnimation::Animate() {
  slidingAudioSource =
      findOrCreateRevealSound(engine(), GameSettings::instance().labelSlideAudioClip, {.loop = false, .playNow = false});
  // endedAnimation is left alone here; only onEnable() with actWhenEnabled clears it for another
  // run.
  actNow = true;
}

void KB_ButtonSlideAnimation::update() {
  if (actNow && !endedAnimation) {
    if (const KB_ButtonSlideAnimation* before = playWhenThisEnds.get(); before && !before->endedAnimation) return;
    RectTransform* rect = getRect.get();
    if (!rect) return;
    AudioSource* sound = slidingAudioSource.get();
    // The check keeps the clip from restarting every frame; one that runs out during the move is
    // played again.
    if (sound && !sound->isPlaying() && playSound) sound->play();

    const Vector2 position =
        moveTowards(rect->anchoredPosition(), originalPosition, kSlideSpeed * engine().unscaledDeltaTime());
    rect->setAnchoredPosition(position);
    if (Vector2::distance(position, originalPosition) < kArrivedDistance) {
      if (sound && sound->isPlaying() && playSound) sound->stop();
      rect->setAnchoredPosition(originalPosition);
      if (KB_CountAnimation* count = gameObject().getComponentInChildren<KB_CountAnimation>()) {
        // A count that ended in an earlier play cannot run again; the slide must not wait for it.
        if (count->endedAnimation) {
          endedAnimation = true;
        } else if (!count->actNow) {
          // Later frames come through here again, with the widget already in place, until the
          // count reports its end.
          count->Count();
        }
      } else {
        endedAnimation = true;
      }
    }
  }
  // A slide started by message stops its own updates when done; one with actWhenEnabled stays
  // enabled.
  if (endedAnimation && !actWhenEnabled) setEnabled(false);
}

}  // namespace nm
