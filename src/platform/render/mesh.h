#pragma once
// A mesh asset as far as the game sees it: a name, the box around its vertices in its own space and the
// shape a front end builds inside that box (mesh_geometry.h). Shared between filters through
// std::shared_ptr<const Mesh>.

#include <string>

#include "platform/core/math.h"

namespace nm {

enum class MeshShape { Box, CarBody, Wheel, Road, GuardRail };

struct Mesh {
  std::string name;
  Bounds bounds;
  MeshShape shape = MeshShape::Box;
};

}  // namespace nm
