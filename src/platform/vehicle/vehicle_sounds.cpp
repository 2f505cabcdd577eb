// The vehicle controller's sound set-up.

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {

namespace {
constexpr std::string_view kSirenAttachedSuffix = "SirenAttached";
}

void DV_CarController::start() { setUpSounds(); }

// The engine and horn sources loop, while the effect source has no clip of its own because
// playOneShot() is handed one each time.
void DV_CarController::setUpSounds() {
  engineSound_ = createAudioSource(gameObject(), "Engine Sound",
                                   AudioSourceDef{.clip = sounds.engine, .volume = kIdleEngineVolume, .loop = true});
  hornSound_ = createAudioSource(gameObject(), "Horn Sound", AudioSourceDef{.clip = sounds.horn, .loop = true});
  effectSound_ = createAudioSource(gameObject(), "Car Sounds", AudioSourceDef{});
}

void DV_CarController::updateSounds() {
  const float dt = engine().unscaledDeltaTime();
  if (AudioSource* source = engineSound_.get(); source && source->clip()) {
    // Checked on each call rather than on a change, so a source that was disabled when the engine
    // started begins once it is enabled.
    if (engineRunning && !source->isPlaying() && source->isActiveAndEnabled()) source->play();
    if (!engineRunning && source->isPlaying()) source->stop();
    // At least 1, so equal rev limits don't divide by zero. With 800 and 7000, 3900 rpm gives 0.5,
    // halfway between the two pitches.
    const float range = std::max(1.0f, maxEngineRPM - minEngineRPM);
    source->setPitch(lerp(minEnginePitch, maxEnginePitch, clamp01((engineRPM - minEngineRPM) / range)));
    const float throttle = canControl && engineRunning ? input.throttle : 0.0f;
    source->setVolume(lerp(kIdleEngineVolume, 1.0f, throttle));
  }
  AudioSource* effects = effectSound_.get();
  if (!gearShiftHeard_) {
    // Marked as heard even when nothing can play, so a shift isn't sounded late.
    gearShiftHeard_ = true;
    if (effects && sounds.gearShift && effects->isActiveAndEnabled()) effects->playOneShot(sounds.gearShift);
  }
  // Counts down the skid clip's length so that a long skid repeats the clip instead of stacking
  // copies. The 0.1 s minimum keeps a clip of zero length from starting on every call.
  skidSoundLeft_ = std::max(0.0f, skidSoundLeft_ - dt);
  if (skidding_ && skidSoundLeft_ <= 0 && effects && sounds.skid && effects->isActiveAndEnabled()) {
    effects->playOneShot(sounds.skid);
    skidSoundLeft_ = std::max(0.1f, sounds.skid->lengthSeconds);
  }
  const bool horn = canControl && input.horn;
  // Acts only when the horn changes, since calling play() on each frame of a held horn would be a
  // fresh start each time.
  if (AudioSource* source = hornSound_.get(); source && horn != hornHeld_) {
    hornHeld_ = horn;
    if (horn) {
      // Read at the press, so a siren fitted meanwhile is heard from the next press.
      const bool siren = Prefs::getInt(gameObject().name() + std::string(kSirenAttachedSuffix), 0) == 1;
      source->setClip(siren ? sounds.siren : sounds.horn);
      if (source->clip() && source->isActiveAndEnabled()) source->play();
    } else {
      source->stop();
    }
  }
}

}  // namespace nm
