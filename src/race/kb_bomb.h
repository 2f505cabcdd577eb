#pragma once
// The bomb signal on a player car: once the bomb meter is armed, the car's bomb light blinks and a timer
// beeps once per cycle, from one cycle per second at a full meter to five at an empty one. Runs in the
// physics step.

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/light.h"

namespace nm {

class KB_PlayerHandler;

class KB_Bomb : public Component {
public:
  // The player handler on the car object or its ancestors; without one the signal stays idle.
  Handle<KB_PlayerHandler> handler;
  // The first light on the car object or its descendants, switched on dark at the first start.
  Handle<Light> bombLight;
  // Phase of the blink cycle, 0..1.
  float signalTimer = 0;
  // Made on the car object at the first start.
  Handle<AudioSource> bombTimerAudioSource;

  const std::shared_ptr<const AudioClip>& bombTimerAudioClip() const;

  void start() override;
  void fixedUpdate() override;
};

}  // namespace nm
