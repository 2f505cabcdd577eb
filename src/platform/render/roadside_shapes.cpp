/*
 * Assembles roadside props from boxes, cones, quads and rings in a ShapeBuilder. The builder's
 * paint is state: each paint call precedes the parts it colours, so moving a part across one
 * changes its look. column and panel are shared by several props, and sizes are in metres, partly
 * scaled by the caller's height or size and partly fixed.
 */
#include "platform/render/roadside_shapes.h"

#include <algorithm>
#include <cmath>

namespace nm {
namespace {

const Color kBark{0.32f, 0.22f, 0.13f, 1};
const Color kSteel{0.45f, 0.47f, 0.5f, 1};
const Color kLampGlow{1, 0.86f, 0.55f, 1};
const Color kSignText{0.95f, 0.95f, 0.95f, 1};

void column(ShapeBuilder& b, Vector3 at, float half, float height) {
  b.box({at.x - half, at.y, at.z - half}, {at.x + half, at.y + height, at.z + half});
}

void panel(ShapeBuilder& b, Vector3 centre, float halfWidth, float halfHeight, Color face) {
  b.paint(VertexPaint::Fixed, face);
  b.box({centre.x - halfWidth, centre.y - halfHeight, centre.z - 0.05f}, {centre.x + halfWidth, centre.y + halfHeight, centre.z + 0.05f});
  // Lines of lettering on the face towards oncoming drivers.
  b.paint(VertexPaint::Fixed, kSignText);
  for (int line = 0; line < 2; ++line) {
    // For a half height of 0.8 the two lines sit 0.28 above and 0.2 below the centre. They lie
    // 0.01 in front of the box's -z face, so that face does not cover them.
    const float y = centre.y + halfHeight * (0.35f - 0.6f * static_cast<float>(line));
    const float w = halfWidth * (line == 0 ? 0.75f : 0.5f);
    b.quad({centre.x - w, y - 0.08f, centre.z - 0.06f}, {centre.x + w, y - 0.08f, centre.z - 0.06f},
           {centre.x + w, y + 0.08f, centre.z - 0.06f}, {centre.x - w, y + 0.08f, centre.z - 0.06f});
  }
}

}  // namespace

void addTree(ShapeBuilder& b, Vector3 at, float height, TreeKind kind, Color leaves) {
  b.paint(VertexPaint::Fixed, kBark);
  switch (kind) {
    case TreeKind::Conifer:
      column(b, at, 0.15f, height * 0.25f);
      b.paint(VertexPaint::Fixed, leaves);
      // The cone starts at 0.2 of the height, below the trunk's top at 0.25, so no gap shows, and
      // its tip is at the full height.
      b.coneY({at.x, at.y + height * 0.2f, at.z}, height * 0.24f, height * 0.8f, 6);
      break;
    case TreeKind::Broadleaf: {
      column(b, at, 0.18f, height * 0.45f);
      b.paint(VertexPaint::Fixed, leaves);
      const Vector3 middle{at.x, at.y + height * 0.62f, at.z};
      b.coneY(middle, height * 0.33f, height * 0.38f, 7);
      // A negative height turns the cone downwards. The crown thus spans 0.37 to 1.0 of the
      // height, and the trunk, ending at 0.45, reaches into it.
      b.coneY(middle, height * 0.33f, -height * 0.25f, 7);
      break;
    }
    case TreeKind::Palm: {
      column(b, at, 0.14f, height);
      b.paint(VertexPaint::Fixed, leaves);
      const Vector3 crown{at.x, at.y + height, at.z};
      for (int i = 0; i < 6; ++i) {
        // 1.047 is about a sixth of a turn in radians, which spreads the six fronds evenly.
        const float a = 1.047f * static_cast<float>(i);
        const Vector3 d{std::cos(a), 0, std::sin(a)};
        const Vector3 side{-d.z * 0.35f, 0, d.x * 0.35f};
        // The last two corners coincide, so each frond is a triangle 0.7 metres wide at the crown.
        // For a 10 metre palm its tip is 4 metres out and 1.8 down.
        b.quad(crown - side, crown + side, crown + d * (height * 0.4f) + Vector3{0, -height * 0.18f, 0},
               crown + d * (height * 0.4f) + Vector3{0, -height * 0.18f, 0});
      }
      break;
    }
  }
}

void addStreetLamp(ShapeBuilder& b, Vector3 at, float height, Color road) {
  const float inward = at.x > 0 ? -1.0f : 1.0f;
  const float reach = 2.2f;
  b.paint(VertexPaint::Fixed, kSteel);
  column(b, at, 0.09f, height);
  // Ordered so that the box gets its smaller x first on either side of the road: a lamp at x = 8
  // gives 5.8 to 8, one at -8 gives -8 to -5.8.
  const float x0 = std::min(at.x, at.x + inward * reach), x1 = std::max(at.x, at.x + inward * reach);
  b.box({x0, at.y + height - 0.12f, at.z - 0.06f}, {x1, at.y + height, at.z + 0.06f});
  const Vector3 head{at.x + inward * reach, at.y + height, at.z};
  b.paint(VertexPaint::NightGlow, kLampGlow);
  b.box({head.x - 0.35f, head.y - 0.2f, head.z - 0.15f}, {head.x + 0.35f, head.y - 0.08f, head.z + 0.15f});
  // The pool: a brighter middle inside a dimmer ring, both just above the asphalt.
  b.paint(VertexPaint::LightPool, road, 1);
  // The height is absolute, not relative to at.y, because the pool belongs on the road's surface
  // at y 0. The dimmer ring begins at 3.2, where this one ends.
  b.ring({head.x, 0.015f, head.z}, Vector3::right(), Vector3::forward(), 0, 3.2f, 12);
  b.paint(VertexPaint::LightPool, road, 0.45f);
  b.ring({head.x, 0.014f, head.z}, Vector3::right(), Vector3::forward(), 3.2f, 6.5f, 12);
}

void addSign(ShapeBuilder& b, Vector3 at, Color face) {
  b.paint(VertexPaint::Fixed, kSteel);
  for (const float dx : {-1.1f, 1.1f}) column(b, {at.x + dx, at.y, at.z}, 0.06f, 3.2f);
  // The panel spans 2.6 to 4.2 metres up, so the 3.2 metre posts end behind it.
  panel(b, {at.x, at.y + 3.4f, at.z}, 1.6f, 0.8f, face);
}

void addGantry(ShapeBuilder& b, float z, float halfSpan, Color face) {
  b.paint(VertexPaint::Fixed, kSteel);
  for (const float x : {-halfSpan, halfSpan}) column(b, {x, 0, z}, 0.25f, 7.2f);
  b.box({-halfSpan, 6.6f, z - 0.3f}, {halfSpan, 7.2f, z + 0.3f});
  // Each panel reaches from 4.9 to 6.7 metres, overlapping the beam's height, and its back stays
  // 0.1 in front of the beam. The two stay apart while halfSpan is above 4.8.
  for (const float x : {-halfSpan * 0.5f, halfSpan * 0.5f}) panel(b, {x, 5.8f, z - 0.45f}, 2.4f, 0.9f, face);
}

void addBridge(ShapeBuilder& b, float z, float halfSpan, float height, Color concrete) {
  b.paint(VertexPaint::Fixed, concrete);
  // The inner faces stand half a metre outside halfSpan: 1.5 out to the centre, less 1 of half
  // width.
  for (const float x : {-halfSpan - 1.5f, halfSpan + 1.5f}) b.box({x - 1.0f, 0, z - 3}, {x + 1.0f, height, z + 3});
  b.box({-halfSpan - 40, height, z - 5}, {halfSpan + 40, height + 1.4f, z + 5});
  b.paint(VertexPaint::Fixed, concrete, 0.75f);
  // The offsets put both parapets flush with the deck's edges, at -5 to -4.8 and 4.8 to 5.
  for (const float dz : {-5.0f, 4.8f}) b.box({-halfSpan - 40, height + 1.4f, z + dz}, {halfSpan + 40, height + 2.4f, z + dz + 0.2f});
}

void addBuilding(ShapeBuilder& b, Vector3 at, Vector3 size, Color wall) {
  const Vector3 lo{at.x - size.x * 0.5f, at.y, at.z - size.z * 0.5f};
  const Vector3 hi{at.x + size.x * 0.5f, at.y + size.y, at.z + size.z * 0.5f};
  // The windows are painted by the front end across the walls, so a block costs a box of vertices.
  b.paint(VertexPaint::Windows, wall);
  b.box(lo, hi);
  b.paint(VertexPaint::Fixed, wall, 0.8f);
  // The roof slab is inset by 0.5 on each side, so width and depth must exceed 1 metre.
  b.box({lo.x + 0.5f, hi.y, lo.z + 0.5f}, {hi.x - 0.5f, hi.y + 0.6f, hi.z - 0.5f});
}

void addRock(ShapeBuilder& b, Vector3 at, float size, Color stone) {
  b.paint(VertexPaint::Fixed, stone);
  b.coneY(at, size, size * 0.9f, 5);
  b.paint(VertexPaint::Fixed, stone, 0.8f);
  b.coneY({at.x + size * 0.5f, at.y, at.z + size * 0.3f}, size * 0.6f, size * 0.5f, 5);
}

}  // namespace nm
