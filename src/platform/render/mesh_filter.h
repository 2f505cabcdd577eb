#pragma once
// Names the mesh that the mesh renderer on the same object draws.

#include <memory>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace nm {

class MeshFilter : public Component {
public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}

  // Null when the filter has no mesh.
  const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

private:
  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace nm
