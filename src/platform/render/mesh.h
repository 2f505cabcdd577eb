#pragma once
// A mesh asset as far as the game sees it: a name, the box around its vertices in its own space and the
// shape a front end builds inside that box (mesh_geometry.h). Shared between filters through
// std::shared_ptr<const Mesh>.
//
// A Built mesh carries its own recipe: a function that makes its vertices in the unit box. It is cheap to
// hold; the vertices are made only when a front end first draws the mesh or a caller measures it, so a
// headless race pays nothing for looks.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace nm {

enum class MeshShape { Box, Wheel, Road, GuardRail, Built };

// Where a vertex takes its colour from (MeshVertex::slot).
enum class VertexPaint {
  Material0 = 0,  // the renderer's slot 0 times the vertex colour
  Material1 = 1,  // slot 1 (slot 0 when the renderer has one) times the vertex colour
  Fixed = 2,      // the vertex colour alone: trim, tyres, chrome, ground
  HeadLamp = 3,   // the vertex colour, glowing while the head lamps are lit
  TailLamp = 4,   // the vertex colour, glowing dimly at night and brightly while braking
  NightGlow = 5,  // the vertex colour, glowing at night: street lamps, lit windows, dials
  LightPool = 6,  // the vertex colour, warmly lit at night by the shade's share of a street lamp
  Emissive = 7,   // the vertex colour, glowing always: flames
  Windows = 8,    // the vertex colour with a grid of windows drawn on it, lit at night
};

// Every coordinate of a vertex of the unit box lies in -0.5..0.5 (+z forward, +y up).
struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float slot;   // a VertexPaint
  float shade;  // darkens or lightens the colour
  float color[3];
};

using MeshRecipe = std::function<std::vector<MeshVertex>()>;

struct Mesh {
  std::string name;
  Bounds bounds;
  MeshShape shape = MeshShape::Box;
  // Set for MeshShape::Built only.
  MeshRecipe recipe = {};
  // Its lamp vertices follow the lights on the objects beside its own: a lit red one is a brake light,
  // any other lit one a head light.
  bool lampsFollowLights = false;
};

}  // namespace nm
