/*
 * Builds the mesh beside a stretch of road by choosing one function per scenery kind and letting
 * it add ground strips, props and lamps to a ShapeBuilder. The ground comes from flat and slope,
 * and heightOn reads the same profiles so that props stand on the drawn surface. Placement comes
 * from jitter, a hash of an item's index and a salt that often includes the variant, so equal
 * arguments give an equal stretch and no state is kept between calls.
 */
#include "platform/render/roadside_scenery.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/roadside_shapes.h"

namespace nm {
namespace {

constexpr float kFar = 600;  // how far the ground reaches either side
constexpr float kVerge = 5;  // ground between the rail and the scenery

// A value in 0..1 from integers, the same on every run.
float jitter(int a, int b) {
  // Unsigned arithmetic, so the large products wrap in a defined way. The low 16 bits of the mixed
  // value are divided by 65535, which makes both 0 and 1 possible results.
  unsigned x = static_cast<unsigned>(a) * 374761393u + static_cast<unsigned>(b) * 668265263u;
  x = (x ^ (x >> 13)) * 1274126177u;
  return static_cast<float>((x ^ (x >> 16)) & 0xffff) / 65535.0f;
}

// Factors above 1 brighten, so each channel is capped at 1; alpha is always set to 1.
Color tint(Color c, float by) { return {std::min(c.r * by, 1.0f), std::min(c.g * by, 1.0f), std::min(c.b * by, 1.0f), 1}; }

// Flat ground from x0 to x1 (either order) at height y over the stretch.
void flat(ShapeBuilder& b, float x0, float x1, float y, float length, Color color) {
  b.paint(VertexPaint::Fixed, color);
  b.quad({x0, y, 0}, {x1, y, 0}, {x1, y, length}, {x0, y, length});
}

// Ground rising or falling across x, through (x, y) points, over the stretch.
void slope(ShapeBuilder& b, std::initializer_list<std::pair<float, float>> profile, float length, Color color, float shadeStep) {
  const auto* p = profile.begin();
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    // Every second facet is darkened by shadeStep, which keeps neighbouring slopes
    // distinguishable: 0.08 gives factors 1, 0.92, 1 and so on.
    b.paint(VertexPaint::Fixed, tint(color, 1 - shadeStep * static_cast<float>(i % 2)));
    b.quad({p[i].first, p[i].second, 0}, {p[i + 1].first, p[i + 1].second, 0}, {p[i + 1].first, p[i + 1].second, length},
           {p[i].first, p[i].second, length});
  }
}

// Height of a piecewise-linear profile at x.
float heightOn(std::initializer_list<std::pair<float, float>> profile, float x) {
  const auto* p = profile.begin();
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    const float a = p[i].first, c = p[i + 1].first;
    // The product is zero or negative when x lies between the two points, whichever way the
    // profile runs. With points (20, 0.5) and (60, 6), x = 40 gives 0.5 + 5.5 * 20 / 40 = 3.25. An
    // x in no segment gets the last point's height, so the profile must not be empty.
    if ((x - a) * (x - c) <= 0 && a != c) return p[i].second + (p[i + 1].second - p[i].second) * (x - a) / (c - a);
  }
  return p[profile.size() - 1].second;
}

void lamps(ShapeBuilder& b, float edge, float length, float spacing, const SceneryTheme& theme, bool bothSides) {
  for (float z = spacing * 0.5f; z < length; z += spacing) {
    addStreetLamp(b, {edge + 0.8f, 0, z}, 9, theme.road);
    // The left row is staggered by half a spacing, falling back to the right lamp's z where that
    // would pass the end. With length 100 and spacing 25, the right lamps stand at 12.5, 37.5,
    // 62.5 and 87.5, the left ones at 25, 50, 75 and 87.5. The spacing must be above 0 for the
    // loop to end.
    if (bothSides) addStreetLamp(b, {-edge - 0.8f, 0, z + spacing * 0.5f < length ? z + spacing * 0.5f : z}, 9, theme.road);
  }
}

void highway(ShapeBuilder& b, const SceneryTheme& t, float length, float edge, int variant) {
  for (const float s : {-1.0f, 1.0f}) {
    flat(b, s * edge, s * (edge + kVerge + 10), -0.02f, length, t.ground);
    // Fields in bands of two crops out to the horizon.
    for (int band = 0; band < 6; ++band) {
      // Bands widen with distance: the first spans 45 * 1 * 1.4 = 63 metres, the second runs from
      // there to 45 * 2 * 1.8 = 162.
      const float x0 = edge + kVerge + 10 + 45.0f * static_cast<float>(band) * (1 + 0.4f * static_cast<float>(band));
      const float x1 = edge + kVerge + 10 + 45.0f * static_cast<float>(band + 1) * (1 + 0.4f * static_cast<float>(band + 1));
      flat(b, s * x0, s * std::min(x1, kFar), -0.03f, length, band % 2 ? t.field : tint(t.ground, 0.9f + 0.1f * jitter(band, variant)));
    }
    for (int i = 0; i < 7; ++i) {
      const float z = length * (static_cast<float>(i) + jitter(i, variant + 3)) / 7;
      // The salts leave out s, so both sides get the same trees, mirrored across the road.
      const float x = s * (edge + kVerge + 4 + 14 * jitter(i, variant + 5));
      addTree(b, {x, 0, z}, 7 + 4 * jitter(i, variant + 7), i % 3 ? TreeKind::Broadleaf : TreeKind::Conifer, tint(t.leaves, 0.85f + 0.3f * jitter(i, 9)));
    }
  }
  lamps(b, edge, length, 50, t, false);
  if (variant % 2 == 0) {
    addGantry(b, length * 0.7f, edge + 0.5f, {0.1f, 0.4f, 0.2f, 1});
    addSign(b, {edge + 3, 0, length * 0.25f}, {0.1f, 0.4f, 0.2f, 1});
  } else {
    addBridge(b, length * 0.55f, edge + 0.5f, 10.5f, {0.68f, 0.67f, 0.64f, 1});
  }
}

void coast(ShapeBuilder& b, const SceneryTheme& t, float length, float edge, int variant) {
  // Left: a beach down to the sea; right: grass rising to green hills.
  flat(b, -edge, -(edge + 9), -0.05f, length, t.sand);
  slope(b, {{-(edge + 9), -0.05f}, {-(edge + 14), -0.7f}}, length, tint(t.sand, 0.9f), 0);
  // The water starts a metre before the sand slope ends. There the sand is at -0.57, just above
  // the water at -0.6, and it dips under about 0.23 metres further out, so the shoreline shows no
  // gap.
  flat(b, -(edge + 13), -kFar, -0.6f, length, t.water);
  b.paint(VertexPaint::Fixed, tint(t.water, 1.5f));
  for (int i = 0; i < 3; ++i) {
    const float z = length * (static_cast<float>(i) + 0.5f * jitter(i, variant)) / 3;
    // Lighter streaks, 0.02 above the water so that the two surfaces do not coincide.
    b.quad({-(edge + 16), -0.58f, z}, {-(edge + 18), -0.58f, z}, {-(edge + 18), -0.58f, z + 14}, {-(edge + 16), -0.58f, z + 14});
  }
  // Named because the slope and the trees' heightOn must use the same points; a change here moves
  // both.
  const auto hills = {std::pair{edge, -0.02f}, {edge + 20, 0.5f}, {edge + 60, 6.0f}, {edge + 140, 22.0f}, {edge + 260, 40.0f}, {kFar, 30.0f}};
  slope(b, hills, length, t.ground, 0.08f);
  for (int i = 0; i < 6; ++i) {
    const float z = length * (static_cast<float>(i) + jitter(i, variant)) / 6;
    addTree(b, {-(edge + 3 + 5 * jitter(i, 2)), -0.05f, z}, 7 + 3 * jitter(i, 4), TreeKind::Palm, t.leaves);
    const float x = edge + 8 + 30 * jitter(i, variant + 6);
    addTree(b, {x, heightOn(hills, x), z}, 6 + 3 * jitter(i, 8), TreeKind::Broadleaf, t.leaves);
  }
  for (int i = 0; i < 3; ++i) addRock(b, {-(edge + 14 + 8 * jitter(i, 11)), -0.6f, length * jitter(i, variant + 12)}, 1.5f + 2 * jitter(i, 13), t.rock);
  lamps(b, edge, length, 50, t, false);
  if (variant % 2 == 0) addSign(b, {edge + 3, 0, length * 0.4f}, {0.1f, 0.3f, 0.6f, 1});
}

void mountain(ShapeBuilder& b, const SceneryTheme& t, float length, float edge, int variant) {
  // Right: rock rising steeply from the road; left: a drop to a valley and a far ridge.
  const auto rockFace = {std::pair{edge, -0.02f}, {edge + 4, 0.2f}, {edge + 12, 9.0f}, {edge + 30, 26.0f},
                         {edge + 70, 48.0f}, {edge + 160, 85.0f}, {kFar, 110.0f}};
  slope(b, rockFace, length, t.rock, 0.12f);
  const auto valley = {std::pair{-edge, -0.02f}, {-(edge + 6), -0.5f}, {-(edge + 40), -22.0f}, {-(edge + 200), -30.0f},
                       {-(edge + 330), -28.0f}, {-(edge + 420), 60.0f}, {-kFar, 120.0f}};
  slope(b, valley, length, t.ground, 0.1f);
  for (int i = 0; i < 12; ++i) {
    const float z = length * (static_cast<float>(i) + jitter(i, variant)) / 12;
    const float right = edge + 14 + 60 * jitter(i, variant + 1);
    // Sunk half a metre, because on a steep face the downhill side of a trunk set at the exact
    // height would hang in the air.
    addTree(b, {right, heightOn(rockFace, right) - 0.5f, z}, 8 + 5 * jitter(i, 3), TreeKind::Conifer, t.leaves);
    const float left = -(edge + 8 + 80 * jitter(i, variant + 2));
    addTree(b, {left, heightOn(valley, left) - 0.5f, z}, 9 + 5 * jitter(i, 5), TreeKind::Conifer, tint(t.leaves, 0.85f));
  }
  for (int i = 0; i < 4; ++i) {
    const float x = edge + 5 + 8 * jitter(i, 21);
    addRock(b, {x, heightOn(rockFace, x) - 0.3f, length * jitter(i, variant + 22)}, 1.5f + 1.5f * jitter(i, 23), tint(t.rock, 0.85f));
  }
  lamps(b, edge, length, 50, t, false);
  if (variant % 2 == 1) addSign(b, {edge + 2.5f, 0, length * 0.6f}, {0.75f, 0.55f, 0.1f, 1});
}

void city(ShapeBuilder& b, const SceneryTheme& t, float length, float edge, int variant) {
  const Color walls[] = {{0.62f, 0.6f, 0.56f, 1}, {0.45f, 0.5f, 0.58f, 1}, {0.7f, 0.55f, 0.45f, 1}, {0.35f, 0.37f, 0.4f, 1},
                         {0.78f, 0.76f, 0.7f, 1}};
  for (const float s : {-1.0f, 1.0f}) {
    flat(b, s * edge, s * (edge + 6), 0.12f, length, t.ground);
    flat(b, s * (edge + 6), s * kFar, -0.02f, length, tint(t.ground, 0.7f));
    float z = 0;
    int i = 0;
    while (z < length - 8) {
      // The last block is cut to end at the stretch's end. The loop runs only while more than 8
      // metres remain, so depth stays above 5 even after the 2 or 3 metres taken off for gaps.
      const float depth = std::min(14 + 14 * jitter(i, variant + (s > 0 ? 1 : 2)), length - z);
      // Multiplying two jitters favours low buildings: 0.5 and 0.5 give 27 metres, and 72 needs
      // both at 1.
      const float height = 12 + 60 * jitter(i, variant + (s > 0 ? 3 : 4)) * jitter(i, 7);
      const float width = 14 + 12 * jitter(i, 8);
      addBuilding(b, {s * (edge + 8 + width * 0.5f), 0, z + depth * 0.5f}, {width, height, depth - 2}, walls[(i + variant) % 5]);
      // A second, taller row behind.
      addBuilding(b, {s * (edge + 40 + width * 0.5f), 0, z + depth * 0.5f}, {width, height * 1.6f + 10, depth - 3},
                  walls[(i + variant + 2) % 5]);
      z += depth;
      ++i;
    }
  }
  lamps(b, edge, length, 25, t, true);
  if (variant % 2 == 0) {
    addGantry(b, length * 0.3f, edge + 0.5f, {0.1f, 0.25f, 0.55f, 1});
  } else {
    addBridge(b, length * 0.6f, edge + 0.5f, 10.5f, {0.55f, 0.55f, 0.53f, 1});
  }
}

}  // namespace

bool parseSceneryKind(std::string_view name, SceneryKind& out) {
  static constexpr std::pair<std::string_view, SceneryKind> kNames[] = {
      {"highway", SceneryKind::Highway}, {"coast", SceneryKind::Coast}, {"mountain", SceneryKind::Mountain}, {"city", SceneryKind::City}};
  for (const auto& [text, kind] : kNames) {
    if (text == name) {
      // out is written only on a match, so a caller's default survives an unknown name.
      out = kind;
      return true;
    }
  }
  return false;
}

// variant must not be negative, since city uses it to index its wall colours. Its parity decides
// between gantry and bridge, or whether a sign appears.
ShapeBuilder sceneryShape(const SceneryTheme& theme, float length, float roadWidth, int variant) {
  ShapeBuilder b;
  // Just beyond the barriers, which stand half a metre outside the asphalt.
  const float edge = roadWidth * 0.5f + 0.5f;
  switch (theme.kind) {
    case SceneryKind::Highway: highway(b, theme, length, edge, variant); break;
    case SceneryKind::Coast: coast(b, theme, length, edge, variant); break;
    case SceneryKind::Mountain: mountain(b, theme, length, edge, variant); break;
    case SceneryKind::City: city(b, theme, length, edge, variant); break;
  }
  return b;
}

// Fixed limits, not measured from the shape, so they need updating when a theme grows. The valley
// floor lies at -30, and the tallest back-row building is 72 * 1.6 + 10 = 125.2 metres plus its
// roof.
Bounds sceneryBounds(float length) { return Bounds::fromMinMax({-kFar, -40, 0}, {kFar, 200, length}); }

}  // namespace nm
