#pragma once
// A user-interface slider: a value kept within [minValue, maxValue].

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_binding.h"

namespace nm {

class Slider : public Component {
public:
  Slider() = default;
  Slider(float minValue, float maxValue, float value = 0);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  // Where the value lies in the range, 0..1; 0 for an empty range.
  float normalizedValue() const;

  // A range given upside down is taken the right way round; the value is clamped into it.
  void setRange(float minValue, float maxValue);
  // Clamps into the range (a NaN is taken as minValue). When the kept value changes, the onValueChanged
  // bindings run with it as their argument.
  void setValue(float value);

  std::vector<UiBinding>& onValueChanged() { return onValueChanged_; }

private:
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  std::vector<UiBinding> onValueChanged_;
};

}  // namespace nm
