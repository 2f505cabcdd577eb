#pragma once
// The scene's sounds through SDL2 audio. Once a frame update() mirrors every playing audio source (its
// clip, audible volume, loop, the listener's pause) into a voice, and starts a voice for each one-shot the
// audio system recorded since the last frame; SDL's audio thread mixes the voices. Without an audio device
// the output stays silent and says so once.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

namespace nm {
class AudioSource;
class Engine;
class GameObject;
}  // namespace nm

namespace nm::window {

class AudioOutput {
public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open() const { return device_ != 0; }
  void update(Engine& engine);

private:
  using Samples = std::shared_ptr<const std::vector<float>>;
  struct Voice {
    const void* source;  // null for a one-shot
    Samples samples;
    double position;  // in samples; advances by the pitch per output sample
    float gain;
    float pitch;
    bool loop;
    bool paused;
    bool seen;  // its source was found playing this frame
  };

  static void mixCallback(void* self, Uint8* stream, int bytes);
  void mix(float* out, int count);
  void visit(const GameObject& object);
  void follow(const AudioSource& source);
  Samples samplesFor(const std::string& clip, float lengthSeconds);

  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;  // guards voices_ between the game and the audio thread
  std::vector<Voice> voices_;
  std::unordered_map<std::string, Samples> clips_;
  double lastRecordTime_ = -1;
  std::size_t recordsAtLastTime_ = 0;
  bool listenerPaused_ = false;
  float listenerVolume_ = 1;
};

}  // namespace nm::window
