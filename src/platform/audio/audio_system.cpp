/*
 * Makes the engine's audio system on demand, keeps the listener volume in range, and logs starts
 * in a ring that grows to its capacity and then overwrites its oldest entry.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace nm {

AudioSystem& AudioSystem::of(Engine& engine) {
  if (auto* existing = engine.system<AudioSystem>()) return *existing;
  return engine.addSystem<AudioSystem>();
}

void AudioSystem::setListenerVolume(float volume) { listenerVolume_ = std::isnan(volume) ? 0 : clamp01(volume); }

void PlayedLog::add(std::string_view clip, std::string_view source, float volume, double time, bool oneShot, float lengthSeconds) {
  PlayedSound* slot = nullptr;
  if (slots_.size() < capacity_) {
    slot = &slots_.emplace_back();
  } else {
    slot = &slots_[oldest_];
    // The overwritten slot now holds the newest entry, so the oldest is the next one along: with
    // 4096 slots, 4095 wraps to 0.
    oldest_ = (oldest_ + 1) % slots_.size();
  }
  slot->clip.assign(clip);
  slot->source.assign(source);
  slot->volume = volume;
  slot->time = time;
  slot->oneShot = oneShot;
  slot->lengthSeconds = lengthSeconds;
}

std::size_t AudioSystem::playedCount(std::string_view clip) const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < played_.size(); ++i) n += played_[i].clip == clip ? 1 : 0;
  return n;
}

}  // namespace nm
