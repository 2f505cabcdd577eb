#pragma once
// The player's experience level, shown with a progress bar, a caption and the level number. Display only:
// it reads the stored experience points and writes nothing back.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace nm {

class TQ_ExpSystem : public Component {
public:
  // The highest level; thresholds beyond the first kMaxLevel only give the top level its bar.
  static constexpr int kMaxLevel = 22;

  int exp = 0;
  // Kept when the points exceed no threshold, so a fresh component shows the scene's value (0 unless set).
  int expLevel = 0;
  // Ascending; a level n is reached by exceeding expLevelLimits[n - 1]. kMaxLevel + 1 entries let the top
  // level show its bar.
  std::vector<int> expLevelLimits;
  Handle<Slider> expSlider;
  Handle<Text> expText;
  Handle<Text> expLvlText;

  // Reads the stored points and updates the level and the three widgets. Too few thresholds log an error
  // and leave the widgets as they were; a widget that is not set is skipped with a warning.
  void RefreshExp();

  void start() override;
  bool callOperation(std::string_view name, const OperationArg& arg) override;
};

}  // namespace nm
