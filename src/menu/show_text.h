#pragma once
// The tip label: a text that slides up into place, waits, fades out and hides. It listens on the event
// bus, so any part of the game can show a tip by triggering the event with the text.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace nm {

class Text;

// The one-argument (std::string) event that ShowTip listens to while the component is enabled.
inline constexpr std::string_view kShowTipEvent = "显示金币不足文本";

class ShowText : public Component {
public:
  static constexpr float kSlideDistance = 200;
  static constexpr float kSlideSeconds = 1;
  static constexpr float kWaitSeconds = 1;  // unscaled
  static constexpr float kFadeSeconds = 0.5f;

  // Scene data: the tip label.
  Handle<Text> tipText;
  // The label's world position when the component started: where a tip comes to rest.
  Vector3 tipTextVector3{};
  // The current tip has finished sliding in and may fade out.
  bool isFadingOut = false;

  void start() override;
  void onEnable() override;
  void onDisable() override;

  // Restarts the slide with the new text. A fade already running is left to finish and hide the label.
  // Without tipText it logs a warning and does nothing.
  void ShowTip(const std::string& text);

  bool callOperation(std::string_view name, const OperationArg& arg) override;

private:
  void onSlideDone(std::uint64_t tip);
  void onWaitDone(std::uint64_t tip);

  // Counts tips, so that only the latest tip's wait may start a fade.
  std::uint64_t tipCount_ = 0;
};

}  // namespace nm
