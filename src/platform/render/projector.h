#pragma once
// Projects a material onto what lies in its frustum (light pools of car head lights). Plain data.

#include <memory>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace nm {

class Projector : public Component {
public:
  // Null when nothing is projected.
  const std::shared_ptr<Material>& material() const { return material_; }
  void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
  float nearClipPlane() const { return nearClipPlane_; }
  void setNearClipPlane(float distance) { nearClipPlane_ = distance; }
  float farClipPlane() const { return farClipPlane_; }
  void setFarClipPlane(float distance) { farClipPlane_ = distance; }
  // Degrees, vertical; kept in 1..179.
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = clamp(degrees, 1.0f, 179.0f); }
  float aspectRatio() const { return aspectRatio_; }
  void setAspectRatio(float ratio) { aspectRatio_ = ratio; }
  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool orthographic) { orthographic_ = orthographic; }
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float size) { orthographicSize_ = size; }
  // Layers the projection skips, one bit per layer.
  int ignoreLayers() const { return ignoreLayers_; }
  void setIgnoreLayers(int mask) { ignoreLayers_ = mask; }

private:
  std::shared_ptr<Material> material_;
  float nearClipPlane_ = 0.1f;
  float farClipPlane_ = 100;
  float fieldOfView_ = 60;
  float aspectRatio_ = 1;
  bool orthographic_ = false;
  float orthographicSize_ = 2;
  int ignoreLayers_ = 0;
};

}  // namespace nm
