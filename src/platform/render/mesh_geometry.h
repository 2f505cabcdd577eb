#pragma once
// Procedural vertices for each mesh shape, built inside the unit box (-0.5..0.5 on every axis, +z forward,
// +y up); a front end scales and moves them onto the mesh's bounds. Triangle lists, any winding.
//
// Each vertex names where it takes its colour from (VertexPaint; the road's white paint is kMarkingSlot)
// and a shade that darkens the colour, so one material colours a body, its trim and its lights differently.

#include <vector>

#include "platform/render/mesh.h"

namespace nm {

inline constexpr float kMarkingSlot = static_cast<float>(VertexPaint::Fixed);

// The fixed shapes; a Built shape gives nothing here.
std::vector<MeshVertex> buildMeshGeometry(MeshShape shape);
// The vertices of any mesh: its recipe's for a Built mesh, else its shape's.
std::vector<MeshVertex> buildMeshGeometry(const Mesh& mesh);

}  // namespace nm
