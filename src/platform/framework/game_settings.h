#pragma once
// The racing framework's game settings: thresholds, money multipliers, sounds, effect models and the
// traffic layer that the race and the garage read. One per engine, read from data/framework/game_settings.json
// on first use; a member that is missing or bad keeps the default given here, and the problem is logged.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/layers.h"

namespace nm {

class GameObject;

class GameSettings {
public:
  static constexpr std::string_view kResourcePath = "framework/game_settings";

  // The current engine's settings (Engine::current() must exist). Content code may adjust them after the
  // load; game code only reads.
  static GameSettings& instance();
  // Settings from JSON text; problems are logged against source.
  static GameSettings fromJson(std::string_view text, std::string_view source);

  int _minimumSpeedForGainScore = 60;     // km/h
  int _minimumSpeedForHighSpeed = 100;    // km/h
  int _minimumCollisionForGameOver = 15;  // relative speed, m/s
  Color _defaultBodyColor = Color::white();
  // Coins per km of distance, per near miss, per second at high speed, per second in the oncoming lanes.
  int _totalDistanceMoneyMP = 100;
  int _totalNearMissMoneyMP = 20;
  int _totalOverspeedMoneyMP = 3;
  int _totalOppositeDirectionMP = 5;

  // Asset objects; empty until content registers them under the paths the file names.
  Handle<GameObject> attachableSiren;
  Handle<GameObject> explosionEffect;

  std::vector<std::shared_ptr<const AudioClip>> mainMenuClips;
  std::vector<std::shared_ptr<const AudioClip>> gameplayClips;
  // Never null: a sound the file lacks is a silent clip named after its member.
  std::shared_ptr<const AudioClip> nearMissAudioClip = makeAudioClip("nearMissAudioClip", 0);
  std::shared_ptr<const AudioClip> labelSlideAudioClip = makeAudioClip("labelSlideAudioClip", 0);
  std::shared_ptr<const AudioClip> countingPointsAudioClip = makeAudioClip("countingPointsAudioClip", 0);
  std::shared_ptr<const AudioClip> bombTimerAudioClip = makeAudioClip("bombTimerAudioClip", 0);

  int trafficCarsLayer = LayerMask::maskOf(Layers::kTrafficCar);  // a layer mask
};

}  // namespace nm
