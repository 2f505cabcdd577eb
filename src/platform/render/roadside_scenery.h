#pragma once
// A stretch of the world beside a straight road, as one mesh: the ground beyond the rails by theme
// (fields, a beach and the sea, mountain slopes and a valley, city blocks), trees, street lamps with their
// light pools, signs, and now and then a gantry or a bridge. In metres in the road's own space: the road
// runs along +z from 0 to the stretch's length, its top at y 0, its middle at x 0.

#include <string_view>

#include "platform/render/shape_builder.h"

namespace nm {

enum class SceneryKind { Highway, Coast, Mountain, City };

struct SceneryTheme {
  SceneryKind kind = SceneryKind::Highway;
  Color ground{0.33f, 0.5f, 0.24f, 1};   // beside the road
  Color field{0.62f, 0.6f, 0.3f, 1};     // the far ground, crops or a valley
  Color leaves{0.2f, 0.42f, 0.18f, 1};
  Color rock{0.48f, 0.44f, 0.4f, 1};
  Color water{0.12f, 0.36f, 0.6f, 1};
  Color sand{0.86f, 0.78f, 0.58f, 1};
  Color road{0.2f, 0.2f, 0.22f, 1};      // the asphalt's colour, for the lamps' pools
};

// "highway", "coast", "mountain", "city"; false for another name.
bool parseSceneryKind(std::string_view name, SceneryKind& out);

// variant picks one of the stretches of a theme (props placed differently, a gantry or a bridge), so that
// neighbouring road models do not repeat each other.
ShapeBuilder sceneryShape(const SceneryTheme& theme, float length, float roadWidth, int variant);
// A box that holds every stretch of any theme of that length.
Bounds sceneryBounds(float length);

}  // namespace nm
