#pragma once
// Procedural vertices for each mesh shape, built inside the unit box (-0.5..0.5 on every axis, +z forward,
// +y up); a front end scales and moves them onto the mesh's bounds. Triangle lists, any winding.
//
// Each vertex names the material slot it takes its colour from (slot 1 falls back to slot 0 when the
// renderer has one slot; kMarkingSlot is the road's white paint, no material's) and a shade that darkens
// the colour, so one material colours a body, its trim and its lights differently.

#include <vector>

#include "platform/render/mesh.h"

namespace nm {

inline constexpr float kMarkingSlot = 2;

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float slot;
  float shade;
};

std::vector<MeshVertex> buildMeshGeometry(MeshShape shape);

}  // namespace nm
