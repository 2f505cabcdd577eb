/*
 * Holds one engine's listener settings and a bounded log of sound starts, which audio sources fill
 * through record().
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

// NaN becomes silence, so it cannot spread into the sources' audible volume.
void AudioSystem::setListenerVolume(float volume) { listenerVolume_ = std::isnan(volume) ? 0 : clamp01(volume); }

std::size_t AudioSystem::playedCount(std::string_view clip) const {
  return static_cast<std::size_t>(
      std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& s) { return s.clip == clip; }));
}

void AudioSystem::record(PlayedSound sound) {
  // At 4096 entries the oldest is dropped before the new one is added, so the log never exceeds
  // the limit.
  if (played_.size() == kMaxPlayedRecords) played_.pop_front();
  played_.push_back(std::move(sound));
}

}  // namespace nm
