#pragma once
// The sharpening screen effect on a camera's object, with its two adjustable parameters.

#include <memory>

#include "platform/render/image_effect.h"

namespace nm {

class Material;
class Shader;

class CrispEffect : public ImageEffect {
public:
  // Found by name at wake; null if the shader is unknown (the effect then copies the image).
  const Shader* shader = nullptr;
  // Made from shader at wake, for this component alone; never saved with the scene.
  std::shared_ptr<Material> material;
  float _strength = 0.5f;
  float _edges = 0.2f;

  void awake() override;
  // Sharpens with the material's values, then hands the fields to the material: a change of the fields
  // shows from the next frame on.
  void renderImage(const FrameBuffer& src, FrameBuffer& dst) override;
  const Material* effectMaterial() const override { return material.get(); }
};

}  // namespace nm
