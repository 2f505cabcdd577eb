/*
 * Sends every change of value or range through setValue, the one place that clamps and notifies.
 */
#include "platform/ui/slider.h"

#include <cmath>
#include <utility>

#include "platform/core/math.h"

namespace nm {

Slider::Slider(float minValue, float maxValue, float value) {
  setRange(minValue, maxValue);
  setValue(value);
}

float Slider::normalizedValue() const { return inverseLerp(min_, max_, value_); }

void Slider::setRange(float minValue, float maxValue) {
  if (std::isnan(minValue)) minValue = 0;
  if (std::isnan(maxValue)) maxValue = minValue;
  if (minValue > maxValue) std::swap(minValue, maxValue);
  min_ = minValue;
  max_ = maxValue;
  // Clamps the old value again: 8 under a new range of 0..5 becomes 5 and notifies.
  setValue(value_);
}

void Slider::setValue(float value) {
  const float kept = std::isnan(value) ? min_ : clamp(value, min_, max_);
  if (kept == value_) return;
  value_ = kept;
  if (!onValueChanged_.empty()) {
    // A local copy, so each binding gets this value even if an earlier one sets the slider again.
    const OperationArg arg = value_;
    invokeBindings(*this, onValueChanged_, "onValueChanged", &arg);
  }
}

}  // namespace nm
