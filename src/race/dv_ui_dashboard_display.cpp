/*
 * Shows the state of one player car on the HUD, reading it through handler, which OnPlayerSpawned
 * binds. Two paths share that handle: update() handles motion and visibility each frame (sliding
 * badges, the police marker, the needle), while the LateDisplay routine writes the texts and the
 * bomb meter at a slower, fixed pace. awake() has to run first, because it records the badges'
 * layout positions that update() slides them back to. Until a car is bound, both paths leave the
 * widgets alone.
 */
#include "race/dv_ui_dashboard_display.h"

#include <cmath>
#include <memory>
#include <string>

#include "foundation/localization.h"
#include "foundation/number_format.h"
#include "garage/networked_view.h"
#include "garage/online_seam.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/sprite.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

// Formatting text costs more than moving a badge, so labels are rewritten at most 25 times per
// second of scaled time.
constexpr float kLabelPeriodSeconds = 0.04f;
constexpr float kBadgeSlideRate = 5;
constexpr float kComboOffX = -500;
constexpr float kHighSpeedOffX = 1500;
constexpr float kOppositeDirectionOffX = -1500;
constexpr float kBadgeShownAbove = 0.1f;
// The police marker's distance: 5 m (and 5 layout units) per point of the meter.
constexpr float kPoliceUnitsPerPoint = 5;
constexpr float kNeedleTiltX = 50.54f;
constexpr float kNeedleIdleZ = 35;
constexpr float kNeedleIdleBelowRpm = 1500;
constexpr float kNeedleZeroZ = 70;
constexpr float kRpmPerDegree = 52;
constexpr float kRevCounterSide = 170;

// A needle without a picture of its own is drawn on its dial (the window's "rev counter"), kept beside
// the speed in the bottom right corner at every aspect.
void dressRevCounter(Image& needle) {
  if (needle.sprite()) return;
  // The sprite has a name but no texture; the name is what marks this image as the dial. Having a
  // sprite also makes a second call return at once.
  needle.setSprite(std::make_shared<const Sprite>(Sprite{.name = "rev counter", .texture = nullptr}));
  RectTransform* rect = needle.getComponent<RectTransform>();
  if (!rect || rect->anchor() != RectTransform::kCentre) return;
  const Vector2 corner{1, 0};
  const Vector2 at = rect->anchoredPosition();
  rect->setAnchor(corner);
  // Moving the anchor from the centre to the bottom right corner shifts the origin by half the
  // reference width to the right and half the height down. Subtracting that shift (x loses half
  // the width, y gains half the height) keeps the needle in place at the reference resolution,
  // while at other aspects it follows the corner.
  rect->setAnchoredPosition({at.x - (corner.x - 0.5f) * kReferenceResolution.x, at.y - (corner.y - 0.5f) * kReferenceResolution.y});
  rect->setSizeDelta({kRevCounterSide, kRevCounterSide});
}

// The image on the label's object or its nearest ancestor; empty without a label.
Handle<Image> badgeOf(const Handle<Text>& label) {
  if (!label) return {};
  return label->gameObject().getComponentInParent<Image>();
}

Vector2 layoutPosition(const Handle<Image>& image) {
  if (!image) return {};
  const RectTransform* rect = image->getComponent<RectTransform>();
  return rect ? rect->anchoredPosition() : Vector2{};
}

// Moves the badge a fraction t of the way from where it is toward target.
void slideBadge(const Handle<Image>& image, Vector2 target, float t) {
  if (!image) return;
  RectTransform* rect = image->getComponent<RectTransform>();
  if (!rect) return;
  // Starting from the current position on each call makes the badge ease out: it covers a share of
  // the remaining distance, so it slows as it nears the target.
  rect->setAnchoredPosition(Vector2::lerp(rect->anchoredPosition(), target, t));
}

void setActive(const Handle<Image>& image, bool active) {
  if (image) image->gameObject().setActive(active);
}

void setLabel(const Handle<Text>& label, std::string text) {
  if (label) label->setText(std::move(text));
}

// "00" and "000": a whole number, rounded half away from zero, with at least `width` digits.
std::string padded(float value, int width) {
  return formatPadded(static_cast<int>(std::lround(static_cast<double>(value))), width);
}

// The race controller's mode, when the scene has a controller.
bool raceModeIs(KB_GamePlayHandler::Mode mode) {
  const KB_GamePlayHandler* controller = KB_GamePlayHandler::Instance();
  return controller && controller->mode == mode;
}

}  // namespace

// Badge positions are taken before any slide has moved them. The time-attack badge needs none, as
// it is switched on and off instead of slid.
void DV_UIDashboardDisplay::awake() {
  comboMImage = badgeOf(combo);
  comboDefPos = layoutPosition(comboMImage);
  highSpeedImage = badgeOf(highSpeed);
  highSpeedDefPos = layoutPosition(highSpeedImage);
  oppositeDirectionImage = badgeOf(oppositeDirection);
  oppositeDirectionDefPos = layoutPosition(oppositeDirectionImage);
  timeAttackImage = badgeOf(timeLeft);
  if (devir) dressRevCounter(*devir);
  startRoutine(LateDisplay());
}

void DV_UIDashboardDisplay::onEnable() {
  KB_PlayerHandler::OnPlayerSpawned().add<&DV_UIDashboardDisplay::OnPlayerSpawned>(this);
  // awake() has started a routine too; stopping it first leaves a single label loop running, also
  // after the component is disabled and enabled again.
  stopAllRoutines();
  startRoutine(LateDisplay());
}

void DV_UIDashboardDisplay::onDisable() {
  KB_PlayerHandler::OnPlayerSpawned().remove<&DV_UIDashboardDisplay::OnPlayerSpawned>(this);
}

void DV_UIDashboardDisplay::OnPlayerSpawned(KB_PlayerHandler* player) {
  if (!player) return;
  const OnlineSeam& online = OnlineSeam::of(engine());
  // In an online room the other players' cars raise the same event, so only the car owned here is
  // accepted. Outside a room any spawned player binds, and a later one replaces the earlier.
  if (online.inRoom() && !online.isMine(player->getComponent<NetworkedView>())) return;
  handler = player;
}

void DV_UIDashboardDisplay::update() {
  const KB_PlayerHandler* player = handler.get();
  if (!player) return;

  // At 60 frames per second t is about 0.083, so a badge covers a twelfth of the remaining way per
  // frame. The clamp makes a frame of 0.2 s or longer land on the target instead of overshooting.
  const float t = clamp01(engine().deltaTime() * kBadgeSlideRate);
  // A combo counts from two; below that the badge heads 500 units to the left of its layout
  // position.
  slideBadge(comboMImage, player->combo >= 2 ? comboDefPos : comboDefPos + Vector2{kComboOffX, 0}, t);
  slideBadge(highSpeedImage,
             player->highSpeedCurrent > kBadgeShownAbove ? highSpeedDefPos : highSpeedDefPos + Vector2{kHighSpeedOffX, 0},
             t);
  slideBadge(oppositeDirectionImage,
             player->opposideDirectionCurrent > kBadgeShownAbove
                 ? oppositeDirectionDefPos
                 : oppositeDirectionDefPos + Vector2{kOppositeDirectionOffX, 0},
             t);

  // Compares the clock's real visibility with the mode and switches the badge only when they
  // disagree. The clock sits on the badge's object or below it, so the switch also affects the
  // label.
  if (timeLeft) {
    const bool clockShown = timeLeft->gameObject().activeInHierarchy();
    const bool timeAttack = raceModeIs(KB_GamePlayHandler::Mode::TimeAttack);
    if (timeAttack && !clockShown) setActive(timeAttackImage, true);
    if (!timeAttack && clockShown) setActive(timeAttackImage, false);
  }

  if (player->bombTriggered) {
    setActive(polis, true);
    setActive(polisIcon, true);
    if (polisIcon && polisIcon->transform().childCount() > 0) {
      if (Text* label = polisIcon->transform().child(0).gameObject().getComponent<Text>()) {
        // Five metres per point, at least three digits: a health of 7 reads "035", a health of 100
        // reads "500".
        label->setText(padded(player->bombHealth * kPoliceUnitsPerPoint, 3) + " " + localized("MetreUnitText", "米"));
      }
    }
  } else {
    setActive(polis, false);
    setActive(polisIcon, false);
  }

  if (devir) {
    const DV_CarController* car = player->carController.get();
    const float rpm = car ? car->engineRPM : 0;
    // Below 1500 rpm, or without a car, the needle rests at 35 degrees. Above that it turns one
    // degree per 52 rpm: 5200 rpm gives 70 - 100 = -30.
    const float z = rpm < kNeedleIdleBelowRpm ? kNeedleIdleZ : kNeedleZeroZ - rpm / kRpmPerDegree;
    devir->transform().setLocalEulerAngles({kNeedleTiltX, 0, z});
  }
}

Routine DV_UIDashboardDisplay::LateDisplay() {
  for (;;) {
    // The wait stands at the top so that each continue below passes through it again; otherwise
    // the loop would spin without yielding.
    co_await WaitSeconds{kLabelPeriodSeconds};
    // A tick before any car has spawned has nothing to show.
    const KB_PlayerHandler* player = handler.get();
    if (!player) continue;
    setLabel(score, formatFixed(player->score, 0));
    setLabel(speed, formatFixed(player->speed, 0));
    setLabel(distance, formatFixed(player->distance, 2) + " " + localized("KilometreUnitText", "公里"));
    setLabel(highSpeed, formatFixed(player->highSpeedCurrent, 1));
    setLabel(oppositeDirection, formatFixed(player->opposideDirectionCurrent, 1));
    // Two digits at least: 7.4 seconds reads "07".
    setLabel(timeLeft, padded(player->timeLeft, 2));
    setLabel(combo, formatText(localized("ComboFormat", "x{0}"), {std::to_string(player->combo)}));

    // The bomb meter shows in the bomb mode only.
    const bool bomb = raceModeIs(KB_GamePlayHandler::Mode::Bomb);
    if (bombSlider && bombSlider->gameObject().activeSelf() != bomb) bombSlider->gameObject().setActive(bomb);
    // The lines below touch only the bomb meter and the police marker, which the other modes leave
    // as they are.
    if (!bomb) continue;
    // The slider takes a fraction, so a health of 100 becomes 1.
    if (bombSlider) bombSlider->setValue(player->bombHealth / 100);
    if (polis) {
      // The siren grows louder as the meter drains: 0 at a health of 55, 0.25 at 27.5 and 0.5 at
      // zero.
      if (AudioSource* siren = polis->getComponent<AudioSource>()) siren->setVolume(0.5f - player->bombHealth / 110);
      if (RectTransform* rect = polis->getComponent<RectTransform>()) {
        // The marker hangs 500 units below its anchor at a health of 100 and climbs to the anchor
        // as health reaches zero; its x stays as laid out.
        rect->setAnchoredPosition({rect->anchoredPosition().x, -player->bombHealth * kPoliceUnitsPerPoint});
      }
    }
  }
}

}  // namespace nm
