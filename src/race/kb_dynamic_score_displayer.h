#pragma once
// The near-miss pop-up: at every near miss of the player car a label from a pool of ten shows "+" and the
// score on the side of the near miss, pops in larger and settles to its size, stays opaque for lifeTime
// seconds while it rises, then fades; the near-miss sound plays with it.

#include <array>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/text.h"
#include "race/kb_player_handler.h"

namespace nm {

class KB_DynamicScoreDisplayer : public Component {
public:
  static constexpr int kPoolSize = 10;
  // Layout units left or right of the base position for a near miss on that side.
  static constexpr float kSideOffset = 75;
  // Layout units per second at which every pop-up rises.
  static constexpr float kRiseSpeed = 75;

  // The displayer of the loaded scene: the one found by a search when none is cached.
  static KB_DynamicScoreDisplayer* Instance();

  // The model label, hidden once the pool is made.
  Handle<Text> scoreText;
  // Copies of the model label, used round-robin; empty until the first start.
  std::array<Handle<Text>, kPoolSize> scoreTexts;
  // The entry of the latest pop-up.
  int index = 0;
  float lifeTime = 1.0f;
  // Seconds left of the latest pop-up's opaque time, within 0..lifeTime.
  float timer = 0;
  // The pop-ups' base world position: entry 0's position after creation.
  Vector3 defPos;
  // Empty once the latest sound has finished and its object is gone.
  Handle<AudioSource> nearMissSound;

  // Subscribed to the player handler's near-miss event while enabled.
  void KB_PlayerHandler_OnNearMiss(KB_PlayerHandler* player, int score, Side side);
  void DisplayScore(int score, float offset);

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

private:
  static Handle<KB_DynamicScoreDisplayer> _instance;
};

}  // namespace nm
