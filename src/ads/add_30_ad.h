#pragma once
// The timed placement: shows "Show30s" each time more than showTime seconds of scaled time have passed
// while the component is enabled, so a paused game pauses the timer.

#include "platform/core/component.h"

namespace nm {

class Add30AD : public Component {
public:
  // Seconds accumulated since the last showing.
  float addAD = 0;
  // Scene data: the interval in seconds.
  float showTime = 30;

  void update() override;
};

}  // namespace nm
