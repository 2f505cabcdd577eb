/*
 * Tracks playback as numbers: each start is written to the engine's AudioSystem log, and update()
 * moves the clip's place and counts down the one-shots by unscaled frame time. The clip and the
 * one-shots are kept apart, so stop() ends just the clip while onDisable() ends both. The
 * listener's pause and volume are read from AudioSystem when needed and not stored in the source.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
  // The place in playback_.time belongs to the old clip, so it is reset before the swap; one-shots
  // already started run on.
  stop();
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) { volume_ = std::isnan(volume) ? 0 : clamp01(volume); }

void AudioSource::setDistances(float minDistance, float maxDistance) {
  minDistance_ = std::isnan(minDistance) ? 0 : std::max(minDistance, 0.0f);
  // A maximum below the minimum is raised to it, so (5, 2) is kept as 5 and 5; a NaN maximum also
  // becomes the minimum.
  maxDistance_ = std::isnan(maxDistance) ? minDistance_ : std::max(maxDistance, minDistance_);
}

void AudioSource::play() {
  if (!clip_) {
    logWarning("audio source on \"" + gameObject().name() + "\" has no clip to play");
    return;
  }
  if (!enabled() || !gameObject().activeInHierarchy()) {
    logWarning("audio source on \"" + gameObject().name() + "\" cannot play while disabled or inactive");
    return;
  }
  playback_.playing = true;
  playback_.time = 0;
  Engine& e = engine();
  AudioSystem::of(e).record(clip_->name, gameObject().name(), volume_, e.realtimeSinceStartup(), false, clip_->lengthSeconds);
}

void AudioSource::stop() {
  playback_.playing = false;
  playback_.time = 0;
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    logWarning("audio source on \"" + gameObject().name() + "\" got no clip for a one-shot");
    return;
  }
  playback_.oneShotsLeft.push_back(std::max(clip->lengthSeconds, 0.0f));
  Engine& e = engine();
  AudioSystem::of(e).record(clip->name, gameObject().name(), volume_ * std::max(volumeScale, 0.0f), e.realtimeSinceStartup(),
                            true, clip->lengthSeconds);
}

bool AudioSource::heldByPause() const {
  if (ignoreListenerPause_) return false;
  // Looked up without creating the system: while there is none, the listener counts as not paused.
  const AudioSystem* audio = engine().system<AudioSystem>();
  return audio && audio->listenerPaused();
}

float AudioSource::audibleVolume() const {
  if (!playback_.playing || heldByPause()) return 0;
  const AudioSystem* audio = engine().system<AudioSystem>();
  const float listener = ignoreListenerVolume_ || !audio ? 1.0f : audio->listenerVolume();
  return volume_ * listener;
}

void AudioSource::setPitch(float pitch) { pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch); }

void AudioSource::onEnable() {
  if (playOnEnable_ && clip_) play();
}

void AudioSource::update() {
  if (heldByPause()) return;
  const float dt = engine().unscaledDeltaTime();
  // Counted down before the return below, since one-shots may still run when no clip is playing;
  // pitch does not affect them.
  std::erase_if(playback_.oneShotsLeft, [dt](float& left) { return (left -= dt) <= 0; });
  if (!playback_.playing || !clip_) return;
  const float length = clip_->lengthSeconds;
  playback_.time += dt * pitch_;
  if (playback_.time < length) return;
  if (loop_) {
    // Keeps the overshoot so that a loop does not drift: 2.03 s into a 2 s clip goes on from 0.03.
    // With a length of zero fmod would give NaN, hence the guard.
    playback_.time = length > 0 ? std::fmod(playback_.time, length) : 0;
    return;
  }
  stop();
  if (destroyWhenFinished_) engine().destroy(gameObject());
}

void AudioSource::onDisable() {
  stop();
  playback_.oneShotsLeft.clear();
}

AudioSource& createAudioSource(GameObject& owner, std::string name, const AudioSourceDef& def) {
  Engine& engine = owner.engine();
  GameObject& object = engine.createObject(std::move(name), &owner);
  object.transform().setLocalPosition({});
  AudioSource& source = object.addComponent<AudioSource>(def.clip);
  source.setVolume(def.volume);
  source.setDistances(def.minDistance, def.maxDistance);
  source.setLoop(def.loop);
  source.setDestroyWhenFinished(def.destroyWhenFinished);
  source.setIgnoreListenerPause(def.ignoreListenerPause);
  source.setIgnoreListenerVolume(def.ignoreListenerVolume);
  // Comes last because play() logs the volume the source has at that moment.
  if (def.playNow) source.play();
  return source;
}

AudioSourceDef musicSourceDef(std::shared_ptr<const AudioClip> clip, float volume) {
  return AudioSourceDef{.clip = std::move(clip),
                        .volume = volume,
                        .loop = true,
                        .playNow = true,
                        .ignoreListenerPause = true,
                        .ignoreListenerVolume = true};
}

}  // namespace nm
