#pragma once
// A sound player on an object. Playback runs on real time (the time scale does not slow it): every frame
// a playing source advances by the unscaled frame time, unless the listener is paused and the source does
// not ignore the pause. A source that is disabled, or whose object is deactivated, stops.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace nm {

class GameObject;

class AudioSource : public Component {
public:
  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 3;

  AudioSource() = default;
  explicit AudioSource(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

  // Changing the clip stops the source.
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void setClip(std::shared_ptr<const AudioClip> clip);

  float volume() const { return volume_; }
  void setVolume(float volume);  // clamped to 0..1
  // Playback speed and pitch together, 0.1..3 (clamped); one-shots play at 1.
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  // Distances are kept as given, with 0 <= minDistance <= maxDistance.
  float minDistance() const { return minDistance_; }
  float maxDistance() const { return maxDistance_; }
  void setDistances(float minDistance, float maxDistance);
  bool ignoreListenerPause() const { return ignoreListenerPause_; }
  void setIgnoreListenerPause(bool ignore) { ignoreListenerPause_ = ignore; }
  bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
  void setIgnoreListenerVolume(bool ignore) { ignoreListenerVolume_ = ignore; }
  // Plays the clip whenever the source is enabled on an active object.
  bool playOnEnable() const { return playOnEnable_; }
  void setPlayOnEnable(bool play) { playOnEnable_ = play; }
  // Destroys the source's object once its clip has played to the end (a looping clip never ends; stop()
  // does not count as an end).
  bool destroyWhenFinished() const { return destroyWhenFinished_; }
  void setDestroyWhenFinished(bool destroy) { destroyWhenFinished_ = destroy; }

  // Starts the clip from its beginning (again, when it plays already). Without a clip, or while the source
  // is disabled or its object inactive, nothing plays and a warning is logged.
  void play();
  void stop();
  // Plays the clip once over whatever plays; it does not change isPlaying().
  void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

  // True from play() until the clip ends or stop(); a source held by the listener's pause stays playing.
  bool isPlaying() const { return playback_.playing; }
  // Seconds into the clip.
  float time() const { return playback_.time; }
  int oneShotsPlaying() const { return static_cast<int>(playback_.oneShotsLeft.size()); }
  // What the player hears now: the volume, times the listener's volume unless ignored; 0 when not playing
  // or held by the listener's pause.
  float audibleVolume() const;

  void onEnable() override;
  void update() override;
  void onDisable() override;

private:
  // Where playback is; a copy of the source starts silent.
  struct Playback {
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) = delete;

    bool playing = false;
    float time = 0;
    std::vector<float> oneShotsLeft;  // seconds left of each one-shot
  };

  bool heldByPause() const;

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  bool loop_ = false;
  bool ignoreListenerPause_ = false;
  bool ignoreListenerVolume_ = false;
  bool playOnEnable_ = false;
  bool destroyWhenFinished_ = false;
  Playback playback_;
};

// How a sound made in code is set up.
struct AudioSourceDef {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  float minDistance = 0;
  float maxDistance = 0;
  bool loop = false;
  bool playNow = false;
  bool destroyWhenFinished = false;
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
};

// A music source: looping, playing at once and never destroyed, deaf to the listener's pause and volume,
// so that it plays on through pauses and fades at its own volume.
AudioSourceDef musicSourceDef(std::shared_ptr<const AudioClip> clip, float volume);

// Makes a child object of owner named `name`, at owner's position, carrying a source set up from def (and
// playing when def.playNow). The object is what destroyWhenFinished removes, and what a search of the scene
// by that name finds.
AudioSource& createAudioSource(GameObject& owner, std::string name, const AudioSourceDef& def);

}  // namespace nm
