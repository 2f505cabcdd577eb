#pragma once
// A light source. Nothing is lit yet; the values are held so that the game's light behaviour can be seen
// and tested.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nm {

enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Light : public Component {
public:
  enum class Type { Spot, Directional, Point };

  Type type() const { return type_; }
  void setType(Type type) { type_ = type; }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  // Never below 0 (a negative or NaN value is taken as 0).
  float intensity() const { return intensity_; }
  void setIntensity(float intensity) { intensity_ = intensity > 0 ? intensity : 0; }
  // Metres, for point and spot lights; never below 0.
  float range() const { return range_; }
  void setRange(float range) { range_ = range > 0 ? range : 0; }
  // Degrees, for spot lights.
  float spotAngle() const { return spotAngle_; }
  void setSpotAngle(float degrees) { spotAngle_ = clamp(degrees, 1.0f, 179.0f); }
  LightRenderMode renderMode() const { return renderMode_; }
  void setRenderMode(LightRenderMode mode) { renderMode_ = mode; }
  // The layers lit, one bit per layer; -1 lights every layer.
  int cullingMask() const { return cullingMask_; }
  void setCullingMask(int mask) { cullingMask_ = mask; }

private:
  Type type_ = Type::Point;
  Color color_ = Color::white();
  float intensity_ = 1;
  float range_ = 10;
  float spotAngle_ = 30;
  LightRenderMode renderMode_ = LightRenderMode::Auto;
  int cullingMask_ = -1;
};

}  // namespace nm
