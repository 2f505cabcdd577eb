#pragma once
// Roadside props as generic parts added to a ShapeBuilder in metres, each standing on the ground at the
// point given (+z along the road, +y up): trees, street lamps with their light pools, signs, gantries
// and bridges over the road, buildings with windows. Fixed colours, so one mesh can hold a whole stretch.

#include "platform/render/shape_builder.h"

namespace nm {

enum class TreeKind { Conifer, Broadleaf, Palm };

void addTree(ShapeBuilder& b, Vector3 at, float height, TreeKind kind, Color leaves);
// A lamp on a pole whose arm reaches towards the road's middle (x = 0), its light pool on the road under
// the lamp in the road's colour.
void addStreetLamp(ShapeBuilder& b, Vector3 at, float height, Color road);
void addSign(ShapeBuilder& b, Vector3 at, Color panel);
// Posts either side at ±halfSpan, a beam over the road and its panels.
void addGantry(ShapeBuilder& b, float z, float halfSpan, Color panel);
// A deck over the road, piers either side at ±halfSpan; its underside at height, clear of a chase camera.
void addBridge(ShapeBuilder& b, float z, float halfSpan, float height, Color concrete);
// A block of size (width along x, height, depth along z) whose walls carry a grid of windows.
void addBuilding(ShapeBuilder& b, Vector3 at, Vector3 size, Color wall);
void addRock(ShapeBuilder& b, Vector3 at, float size, Color stone);

}  // namespace nm
