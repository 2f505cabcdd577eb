#pragma once
// Counts a results-screen number label up from 0 to the value it showed, on unscaled time so that it
// plays while time is frozen, looping the game settings' counting-points clip. The slide that holds the
// label starts the count and ends with it.

#include <string>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

namespace nm {

class KB_CountAnimation : public Component {
public:
  // Shown units per second of unscaled time.
  static constexpr float kCountSpeed = 1500;

  Handle<Text> text;
  std::string originalText;
  float originalValue = 0;
  float targetValue = 0;
  bool actNow = false;
  bool endedAnimation = false;
  // Empty until Count() has found or made the sound, and again once the sound's object is gone.
  Handle<AudioSource> countingAudioSource;

  // Takes the label's number as the value to count to and shows 0: the message "GetNumber". A label
  // that does not hold a number is left as it is, with an error, and its count ends at once.
  void GetNumber();
  // Starts counting; called by the slide that holds the label.
  void Count();

  void awake() override;
  void update() override;
  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void finish();

  bool notANumber_ = false;
};

}  // namespace nm
