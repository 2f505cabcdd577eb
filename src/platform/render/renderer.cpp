/*
 * Implements copy-on-first-use material slots and world bounds. slots_ and owned_ change together,
 * and a cleared flag is what makes instanceAt copy a slot's material.
 */
#include "platform/render/renderer.h"

#include "platform/core/transform.h"

namespace nm {

// Lightmap values are not copied and take their defaults.
Renderer::Renderer(const Renderer& other)
    : Component(other), slots_(other.slots_), owned_(other.slots_.size(), false) {}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return slots_.empty() ? nullptr : slots_.front(); }

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
  if (slots_.empty()) {
    slots_.push_back(std::move(material));
    owned_.push_back(false);
  } else {
    slots_.front() = std::move(material);
    // Even a former instance counts as shared once it is set here, so the next material() call
    // copies it.
    owned_.front() = false;
  }
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  slots_ = std::move(materials);
  owned_.assign(slots_.size(), false);
}

std::shared_ptr<Material>& Renderer::instanceAt(std::size_t slot) {
  std::shared_ptr<Material>& m = slots_[slot];
  if (m && !owned_[slot]) {
    // The copy is named after its source, so instancing "Paint (Instance)" from a copied renderer
    // gives "Paint (Instance) (Instance)".
    auto instance = std::make_shared<Material>(*m);
    instance->setName(m->name() + " (Instance)");
    m = std::move(instance);
    owned_[slot] = true;
  }
  return m;
}

std::shared_ptr<Material> Renderer::material() { return slots_.empty() ? nullptr : instanceAt(0); }

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (std::size_t i = 0; i < slots_.size(); ++i) instanceAt(i);
  return slots_;
}

Bounds Renderer::bounds() const { return Bounds{transform().position(), Vector3::zero()}; }

Bounds Renderer::toWorld(const Bounds& local) const {
  const Transform& t = transform();
  const Vector3 lo = local.min();
  const Vector3 hi = local.max();
  // Starts at a real corner; starting from an empty box at the origin would stretch the result to
  // include the origin.
  Bounds world{t.transformPoint(lo), Vector3::zero()};
  for (int corner = 1; corner < 8; ++corner) {
    // Bits of corner choose hi or lo per axis: 5 (binary 101) gives hi.x, lo.y, hi.z. Rotation can
    // make any corner the extreme one, so all eight are needed.
    world.encapsulate(t.transformPoint({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
  }
  return world;
}

}  // namespace nm
