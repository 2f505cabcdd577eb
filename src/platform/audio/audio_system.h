#pragma once
// The global audio listener settings and the record of what played. One per engine, made on first use,
// so games need not install it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_system.h"

namespace nm {

class Engine;

// One start of a clip: a play of a source or a one-shot.
struct PlayedSound {
  std::string clip;
  std::string source;  // the name of the source's object
  float volume = 0;    // the source's volume, times the one-shot's scale
  double time = 0;     // real seconds since start-up
  bool oneShot = false;
  float lengthSeconds = 0;  // the clip's length
};

// The latest starts, oldest first, in a ring whose slots are reused: once it is full, a record allocates
// nothing unless its names outgrow the slot's.
class PlayedLog {
public:
  explicit PlayedLog(std::size_t capacity) : capacity_(capacity) {}
  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  const PlayedSound& operator[](std::size_t i) const { return slots_[(oldest_ + i) % slots_.size()]; }
  const PlayedSound& back() const { return (*this)[size() - 1]; }
  void clear() {
    slots_.clear();
    oldest_ = 0;
  }
  void add(std::string_view clip, std::string_view source, float volume, double time, bool oneShot, float lengthSeconds);

private:
  std::size_t capacity_;
  std::size_t oldest_ = 0;
  std::vector<PlayedSound> slots_;
};

class AudioSystem final : public EngineSystem {
public:
  static constexpr std::size_t kMaxPlayedRecords = 4096;

  static AudioSystem& of(Engine& engine);

  // The listener's global volume, 0..1, scales every source that does not ignore it.
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float volume);
  // While paused, sources that do not ignore the pause stop advancing (they keep their place).
  bool listenerPaused() const { return listenerPaused_; }
  void setListenerPaused(bool paused) { listenerPaused_ = paused; }

  // The latest kMaxPlayedRecords starts, oldest first.
  const PlayedLog& played() const { return played_; }
  std::size_t playedCount(std::string_view clip) const;
  void clearPlayed() { played_.clear(); }
  void record(std::string_view clip, std::string_view source, float volume, double time, bool oneShot, float lengthSeconds) {
    played_.add(clip, source, volume, time, oneShot, lengthSeconds);
  }

private:
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  PlayedLog played_{kMaxPlayedRecords};
};

}  // namespace nm
