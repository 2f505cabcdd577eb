#pragma once
// Slides a results-screen widget in from off-screen, on unscaled time so that it plays while time is
// frozen. A slide can wait for a predecessor, and a slide that holds a counting label ends only when its
// count has ended. It plays the game settings' label-slide clip while it moves.

#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace nm {

enum class SlideFrom { Left = 0, Right = 1, Top = 2, Buttom = 3 };

class KB_ButtonSlideAnimation : public Component {
public:
  // Layout units per second of unscaled time.
  static constexpr float kSlideSpeed = 4000;

  SlideFrom slideFrom = SlideFrom::Left;
  bool actWhenEnabled = false;
  bool playSound = true;
  Handle<RectTransform> getRect;
  // Where the slide ends: the layout position the widget had when it woke.
  Vector2 originalPosition;
  bool actNow = false;
  bool endedAnimation = false;
  Handle<KB_ButtonSlideAnimation> playWhenThisEnds;
  // Empty until Animate() has found or made the sound, and again once the sound's object is gone.
  Handle<AudioSource> slidingAudioSource;

  // Starts the slide: the message "Animate".
  void Animate();
  // Puts the widget at its start, off-screen on its side.
  void SetOffset();

  void awake() override;
  void onEnable() override;
  void update() override;
  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
