#pragma once
// The base of everything drawn: an enabled flag (the component's), material slots and world bounds.
//
// Material slots hold shared materials. material() / materials() turn slots into this renderer's own
// instances on first call, as copies named "<name> (Instance)", so that later changes show on this renderer
// only; sharedMaterial() / sharedMaterials() never copy, and a change to a shared material shows on every
// renderer that uses it. A copied renderer (instantiate) shares the original's slots, instances included,
// and owns none of them: its own material() call copies again.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace nm {

// Where a renderer's texture coordinates land in its lightmap: scaled by (x, y), then offset by (z, w).
struct LightmapScaleOffset {
  float x = 1;
  float y = 1;
  float z = 0;
  float w = 0;
  friend bool operator==(const LightmapScaleOffset&, const LightmapScaleOffset&) = default;
};

class Renderer : public Component {
public:
  Renderer() = default;
  Renderer(const Renderer& other);

  // Slot 0; null when there is none. Setting it fills slot 0, adding it to an empty renderer.
  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return slots_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // This renderer's instance in slot 0; null when slot 0 is missing or empty.
  std::shared_ptr<Material> material();
  // This renderer's instances in every slot (empty slots stay null).
  const std::vector<std::shared_ptr<Material>>& materials();

  // The world-space box around what is drawn. Without anything to measure: a box of no size at the
  // object's position.
  virtual Bounds bounds() const;

  // Baked lighting belongs to the renderers the scene was baked with: a copy starts with none (-1) until
  // the lightmap aligner hands it the original's.
  int lightmapIndex() const { return lightmapIndex_; }
  void setLightmapIndex(int index) { lightmapIndex_ = index; }
  const LightmapScaleOffset& lightmapScaleOffset() const { return lightmapScaleOffset_; }
  void setLightmapScaleOffset(const LightmapScaleOffset& scaleOffset) { lightmapScaleOffset_ = scaleOffset; }

protected:
  // The world box around a box given in this object's own space (position, rotation and scale).
  Bounds toWorld(const Bounds& local) const;

private:
  std::shared_ptr<Material>& instanceAt(std::size_t slot);

  std::vector<std::shared_ptr<Material>> slots_;
  std::vector<bool> owned_;  // parallel to slots_: the slot holds an instance this renderer made
  int lightmapIndex_ = -1;
  LightmapScaleOffset lightmapScaleOffset_;
};

}  // namespace nm
