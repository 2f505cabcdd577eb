#pragma once
// The race HUD's nitrous: with the nitrous upgrade on the player's car, the gauge shows how much is left;
// without it the gauge hides, and the first press of the nitrous key says once that it needs the upgrade.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace nm::scenes {

class NitrousGauge : public Component {
public:
  // Scene data.
  Handle<Slider> gauge;  // 0..100
  Handle<Text> note;     // shown for kNoteSeconds after the first press without the upgrade
  static constexpr float kNoteSeconds = 2.5f;

  void update() override;

private:
  bool told_ = false;
  float noteLeft_ = 0;
};

}  // namespace nm::scenes
