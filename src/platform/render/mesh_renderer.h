#pragma once
// Draws the mesh of the MeshFilter on the same object with its material slots.

#include "platform/render/renderer.h"

namespace nm {

class MeshRenderer : public Renderer {
public:
  // The mesh's own bounds carried through the object's transform; with no filter or no mesh, the base's
  // box of no size at the object's position.
  Bounds bounds() const override;
};

}  // namespace nm
