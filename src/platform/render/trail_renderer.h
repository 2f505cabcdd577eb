#pragma once
// A trail left behind a moving object (car light streaks). Plain data: the values are held and read, the
// trail itself is not built.

#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace nm {

class TrailRenderer : public Renderer {
public:
  // Whether new trail points are added as the object moves; a disabled renderer shows nothing at all.
  bool emitting() const { return emitting_; }
  void setEmitting(bool emitting) { emitting_ = emitting; }
  // Seconds a trail point lives; never below 0.
  float time() const { return time_; }
  void setTime(float seconds) { time_ = seconds > 0 ? seconds : 0; }
  float startWidth() const { return startWidth_; }
  void setStartWidth(float width) { startWidth_ = width; }
  float endWidth() const { return endWidth_; }
  void setEndWidth(float width) { endWidth_ = width; }
  Color startColor() const { return startColor_; }
  void setStartColor(Color color) { startColor_ = color; }
  Color endColor() const { return endColor_; }
  void setEndColor(Color color) { endColor_ = color; }
  float minVertexDistance() const { return minVertexDistance_; }
  void setMinVertexDistance(float distance) { minVertexDistance_ = distance; }

private:
  bool emitting_ = true;
  float time_ = 5;
  float startWidth_ = 1;
  float endWidth_ = 1;
  Color startColor_ = Color::white();
  Color endColor_ = Color::white();
  float minVertexDistance_ = 0.1f;
};

}  // namespace nm
