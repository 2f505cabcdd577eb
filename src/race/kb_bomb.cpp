/*
 * Turns the player's bomb meter into a blinking light and a beep that share one phase counter.
 * Start finds the handler and the light and makes the sound source; each physics step then
 * advances the phase, eases the light and beeps when the phase is full. Light and beep work
 * independently, so either may be missing.
 */
#include "race/kb_bomb.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

constexpr float kBeepVolume = 0.25f;
constexpr float kLightOnBelowPhase = 0.5f;
constexpr float kLightFollowRate = 50;
// Blink cycles per second: 5 at an empty meter, 5 - 4 = 1 at a full one.
constexpr float kEmptyMeterRate = 5;
constexpr float kRateDropAtFullMeter = 4;

}  // namespace

const std::shared_ptr<const AudioClip>& KB_Bomb::bombTimerAudioClip() const {
  return GameSettings::instance().bombTimerAudioClip;
}

void KB_Bomb::start() {
  handler = gameObject().getComponentInParent<KB_PlayerHandler>();
  bombTimerAudioSource = &createAudioSource(gameObject(), "Bomb Timer AudioSource",
                                            AudioSourceDef{.clip = bombTimerAudioClip(),
                                                           .volume = kBeepVolume,
                                                           .minDistance = 0,
                                                           .maxDistance = 0,
                                                           .loop = false,
                                                           .playNow = false,
                                                           .destroyWhenFinished = false});
  bombLight = gameObject().getComponentInChildren<Light>();
  if (Light* light = bombLight.get()) {
    light->setEnabled(true);
    light->setIntensity(0);
  } else {
    logError("KB_Bomb on \"" + gameObject().name() + "\": no bomb light on the car; it will only beep");
  }
}

void KB_Bomb::fixedUpdate() {
  const KB_PlayerHandler* player = handler.get();
  // Until the meter is armed, phase and light stay as they are.
  if (!player || !player->bombTriggered) return;
  const float step = engine().deltaTime();
  const float health = clamp01(player->bombHealth / 100);
  // A half-full meter gives 5 - 4 * 0.5 = 3 cycles per second, or 0.06 per 0.02 s step.
  signalTimer += step * (kEmptyMeterRate - kRateDropAtFullMeter * health);

  if (Light* light = bombLight.get()) {
    const float target = signalTimer < kLightOnBelowPhase ? 1.0f : 0.0f;
    const float current = light->intensity();
    // With a 0.02 s step the factor is 1 and the light switches at once; shorter steps fade it.
    light->setIntensity(current + (target - current) * clamp01(kLightFollowRate * step));
  }
  if (signalTimer >= 1) {
    // The excess over 1 is dropped, so a cycle lasts whole steps: at 0.06 per step it takes 17.
    signalTimer = 0;
    if (AudioSource* beep = bombTimerAudioSource.get()) beep->play();
  }
}

}  // namespace nm
