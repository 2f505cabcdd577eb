/*
 * Turns a few measurements of a vehicle into painted triangles: body, mirrors, wheels, dashboard,
 * steering wheel, needle and flame, each returned as its own ShapeBuilder. The body comes from a
 * side outline cut into strips along z, with the cabin, trim, lamps, spoiler and cargo box laid on
 * afterwards. Front is +z, up is +y and wheels turn about x. The helpers share the builder's
 * current paint, so each one sets its own and leaves it changed for whoever draws next. The parse
 * functions turn names into the shape choices that the recipes switch on.
 */
#include "platform/render/vehicle_shapes.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace nm {
namespace {

// Two surfaces in one plane would flicker against each other, so overlays are lifted by this much.
// Layers stack in multiples: the grille stands one step off the nose, the front plate and head
// lamps two.
constexpr float kProud = 0.003f;
constexpr int kArchSteps = 6;  // straight pieces round each wheel arch  // how far lamps and glass stand off their panel
const Color kTrim{0.1f, 0.1f, 0.11f, 1};
const Color kWell{0.03f, 0.03f, 0.03f, 1};
const Color kTyre{0.07f, 0.07f, 0.07f, 1};
const Color kPlate{0.93f, 0.93f, 0.9f, 1};
const Color kHeadLamp{1, 0.97, 0.86f, 1};
const Color kTailLamp{0.75f, 0.04f, 0.04f, 1};

Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

struct SidePoint {
  float z, y;
};

// Height of the piecewise-linear outline (z falling from front to rear) at z.
float heightAt(const std::vector<SidePoint>& outline, float z) {
  // The outline must not be empty. Beyond either end the height of that end is kept, so rounding
  // in z cannot fall outside the outline.
  if (z >= outline.front().z) return outline.front().y;
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    const SidePoint a = outline[i];
    const SidePoint b = outline[i + 1];
    // Between (z 2, y 0.6) and (z 1, y 1.0), z 1.5 gives 0.6 + 0.4 * 0.5 / 1 = 0.8. The test for
    // equal z keeps the divisor from being 0.
    if (z <= a.z && z >= b.z) return a.z == b.z ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (a.z - z) / (a.z - b.z);
  }
  return outline.back().y;
}

// A panel of paint with glass set into it, standing off it on the side away from the body's middle.
void glazedPanel(ShapeBuilder& b, Vector3 a, Vector3 c, Vector3 d, Vector3 e, Vector3 middle, float u0, float u1) {
  b.paint(VertexPaint::Material0);
  b.quad(a, c, d, e);
  // The sign of the cross product depends on the order of the corners, so the normal is checked
  // against the line from middle to the panel's centre and turned round if it points inwards. This
  // lets callers pass the corners in either direction.
  Vector3 out = Vector3::cross(c - a, e - a).normalized();
  if (Vector3::dot(out, (a + d) * 0.5f - middle) < 0) out = out * -1.0f;
  // a..c runs along the bottom, e..d along the top; (u, v) picks a point inside.
  const auto at = [&](float u, float v) { return lerp(lerp(a, c, u), lerp(e, d, u), v) + out * kProud; };
  b.paint(VertexPaint::Material1);
  // The glass leaves 14% of the panel's height as painted frame above and below. Material1 stays
  // set afterwards, so the caller must paint again before adding bodywork.
  b.quad(at(u0, 0.14f), at(u1, 0.14f), at(u1, 0.86f), at(u0, 0.86f));
}

void headLamps(ShapeBuilder& b, const BodyProfile& p, float z, float y) {
  const float hw = p.width * 0.5f;
  b.paint(VertexPaint::HeadLamp, kHeadLamp);
  // Lamps are placed by their distance in from the body's side, so they keep their size and margin
  // on any width; s mirrors them to the other side.
  for (const float s : {-1.0f, 1.0f}) {
    switch (p.headLamps) {
      case HeadLampShape::Round:
        // The centres lie 0.17 apart and the radius is 0.075, which leaves a gap of 0.02 between
        // the two discs.
        for (const float inset : {0.2f, 0.37f}) b.ring({s * (hw - inset), y, z}, Vector3::right(), Vector3::up(), 0, 0.075f, 10);
        break;
      case HeadLampShape::Strip:
        b.quad({s * (hw - 0.08f), y - 0.028f, z}, {s * (hw - 0.46f), y - 0.028f, z}, {s * (hw - 0.46f), y + 0.028f, z},
               {s * (hw - 0.08f), y + 0.028f, z});
        break;
      case HeadLampShape::Square:
        b.quad({s * (hw - 0.08f), y - 0.065f, z}, {s * (hw - 0.36f), y - 0.065f, z}, {s * (hw - 0.36f), y + 0.065f, z},
               {s * (hw - 0.08f), y + 0.065f, z});
        break;
    }
  }
}

void tailLamps(ShapeBuilder& b, const BodyProfile& p, float z, float y) {
  const float hw = p.width * 0.5f;
  b.paint(VertexPaint::TailLamp, kTailLamp);
  // The bar is one piece across the whole tail, so it is drawn once and skips the loop over the
  // two sides.
  if (p.tailLamps == TailLampShape::Bar) {
    b.quad({-(hw - 0.06f), y - 0.03f, z}, {hw - 0.06f, y - 0.03f, z}, {hw - 0.06f, y + 0.03f, z}, {-(hw - 0.06f), y + 0.03f, z});
    return;
  }
  for (const float s : {-1.0f, 1.0f}) {
    if (p.tailLamps == TailLampShape::Round) {
      for (const float inset : {0.18f, 0.34f}) b.ring({s * (hw - inset), y, z}, Vector3::right(), Vector3::up(), 0, 0.06f, 10);
    } else {
      b.quad({s * (hw - 0.06f), y - 0.045f, z}, {s * (hw - 0.42f), y - 0.045f, z}, {s * (hw - 0.42f), y + 0.045f, z},
             {s * (hw - 0.06f), y + 0.045f, z});
    }
  }
}

// Angle 0 points straight up and a quarter turn points along +z, the same sense as a ring built on
// up and forward, so spokes and rings line up.
Vector3 spokeDirection(float angle) { return Vector3{0, std::cos(angle), std::sin(angle)}; }

// One straight spoke on the rim face at x, from radius r0 to r1, its outer end turned by twist radians.
void spoke(ShapeBuilder& b, float x, float angle, float r0, float r1, float width, float twist = 0) {
  // Half the width divided by the radius turns it into an angle, which keeps the spoke about
  // equally wide along its length: width 0.048 is 0.44 radians either side at radius 0.054 but
  // 0.09 at 0.27. r0 and r1 must be above 0.
  const float d0 = width * 0.5f / r0;
  const float d1 = width * 0.5f / r1;
  const auto at = [x](float a, float r) { return Vector3{x, 0, 0} + spokeDirection(a) * r; };
  b.quad(at(angle - d0, r0), at(angle + twist - d1, r1), at(angle + twist + d1, r1), at(angle + d0, r0));
}

void rimFace(ShapeBuilder& b, const RimStyle& rim, float x, float outward, float rimRadius) {
  const Vector3 c{x, 0, 0};
  // outward is 1 or -1, the way this side of the wheel looks along x. The spokes and hub stand
  // slightly in front of the lip at x, and the dark disc lies 0.05 behind it to show between the
  // spokes.
  const float face = x + outward * 0.003f;
  const Vector3 f{face, 0, 0};
  b.paint(VertexPaint::Fixed, kWell);
  b.ring({x - outward * 0.05f, 0, 0}, Vector3::up(), Vector3::forward(), 0, rimRadius, 16);
  b.paint(VertexPaint::Material0, Color::white(), 1.1f);
  b.ring(c, Vector3::up(), Vector3::forward(), rimRadius * 0.88f, rimRadius, 16);
  b.ring(f, Vector3::up(), Vector3::forward(), 0, rimRadius * 0.2f, 8);
  // At least one spoke, because step divides by the count.
  const int n = std::max(rim.spokes, 1);
  const float step = 2 * kPi / static_cast<float>(n);
  // The spokes start inside the hub's edge (0.18 against 0.2) and end past the lip's inner edge
  // (0.9 against 0.88), so no gap opens at either end.
  const float r0 = rimRadius * 0.18f;
  const float r1 = rimRadius * 0.9f;
  b.paint(VertexPaint::Material0);
  for (int i = 0; i < n; ++i) {
    const float a = step * static_cast<float>(i);
    switch (rim.pattern) {
      case RimPattern::Spokes: spoke(b, face, a, r0, r1, rimRadius * 0.16f); break;
      case RimPattern::Split:
        spoke(b, face, a, r0, r1, rimRadius * 0.07f, -0.12f);
        spoke(b, face, a, r0, r1, rimRadius * 0.07f, 0.12f);
        break;
      case RimPattern::Mesh:
        // Each spoke leans half a step both ways, so neighbours meet at the lip. With 10 spokes
        // the step is 36 degrees: spoke 0 ends at 18, and spoke 1 leans back from 36 to 18.
        spoke(b, face, a, r0, r1, rimRadius * 0.05f, step * 0.5f);
        spoke(b, face, a, r0, r1, rimRadius * 0.05f, -step * 0.5f);
        break;
      case RimPattern::Star: {
        const auto at = [face](float angle, float r) { return Vector3{face, 0, 0} + spokeDirection(angle) * r; };
        b.triangle(at(a - step * 0.3f, r0), at(a, r1), at(a + step * 0.3f, r0));
        break;
      }
      // The dish is one ring for the whole wheel, so it is drawn once after the loop.
      case RimPattern::Dish: break;
    }
  }
  if (rim.pattern == RimPattern::Dish) {
    b.ring(f, Vector3::up(), Vector3::forward(), r0, r1, 16);
    b.paint(VertexPaint::Fixed, kWell);
    for (int i = 0; i < n; ++i) {
      // The holes are dark discs laid just in front of the dish, not cut out of it. Here the spoke
      // count sets the number of holes. They span 0.45 to 0.71 of the rim radius, well within the
      // dish.
      const Vector3 hole = Vector3{face + outward * 0.002f, 0, 0} + spokeDirection(step * static_cast<float>(i)) * (rimRadius * 0.58f);
      b.ring(hole, Vector3::up(), Vector3::forward(), 0, rimRadius * 0.13f, 8);
    }
  }
}

template <class Enum, std::size_t N>
bool parseName(std::string_view name, const std::pair<std::string_view, Enum> (&names)[N], Enum& out) {
  // The match is exact, case included. On failure out is left untouched, so a default put there by
  // the caller survives.
  for (const auto& [text, value] : names) {
    if (text == name) {
      out = value;
      return true;
    }
  }
  return false;
}

}  // namespace

bool parseHeadLamps(std::string_view name, HeadLampShape& out) {
  static constexpr std::pair<std::string_view, HeadLampShape> kNames[] = {
      {"round", HeadLampShape::Round}, {"strip", HeadLampShape::Strip}, {"square", HeadLampShape::Square}};
  return parseName(name, kNames, out);
}

bool parseTailLamps(std::string_view name, TailLampShape& out) {
  static constexpr std::pair<std::string_view, TailLampShape> kNames[] = {
      {"round", TailLampShape::Round}, {"strip", TailLampShape::Strip}, {"bar", TailLampShape::Bar}};
  return parseName(name, kNames, out);
}

bool parseSpoiler(std::string_view name, SpoilerShape& out) {
  static constexpr std::pair<std::string_view, SpoilerShape> kNames[] = {
      {"none", SpoilerShape::None}, {"lip", SpoilerShape::Lip}, {"wing", SpoilerShape::Wing}};
  return parseName(name, kNames, out);
}

bool parseRimPattern(std::string_view name, RimPattern& out) {
  static constexpr std::pair<std::string_view, RimPattern> kNames[] = {{"spokes", RimPattern::Spokes},
                                                                      {"split", RimPattern::Split},
                                                                      {"mesh", RimPattern::Mesh},
                                                                      {"dish", RimPattern::Dish},
                                                                      {"star", RimPattern::Star}};
  return parseName(name, kNames, out);
}

Bounds bodyBounds(const BodyProfile& p) {
  // The cargo box counts only when its range is not empty, the same test that bodyShape uses
  // before drawing it. The trim and lamps on the ends reach up to 2 * kProud past this box.
  const float top = p.cargoTo > p.cargoFrom ? std::max(p.height, p.cargoHeight) : p.height;
  return Bounds::fromMinMax({-p.width * 0.5f, p.rideHeight, -p.length * 0.5f}, {p.width * 0.5f, top, p.length * 0.5f});
}

ShapeBuilder bodyShape(const BodyProfile& p) {
  ShapeBuilder b;
  const float hw = p.width * 0.5f;
  // Positions along the body are shares of its length, 0 at the front and 1 at the rear: on a
  // length of 4, 0.25 becomes z = 1.
  const auto zAt = [&](float along) { return p.length * (0.5f - along); };
  const float zf = zAt(0);
  const float zr = zAt(1);
  const float ride = p.rideHeight;
  // heightAt needs z to fall from point to point, so bonnetEnd must not lie behind deckStart.
  const std::vector<SidePoint> outline = {
      {zf, p.noseHeight}, {zAt(p.bonnetEnd), p.bonnetHeight}, {zAt(p.deckStart), p.deckHeight}, {zr, p.tailHeight}};
  // A quarter of the lower end's height, held between 1 and 6 cm: ends of 0.65 and 0.8 over a ride
  // height of 0.2 give 0.11, cut to 0.06.
  const float bevel = std::clamp(0.25f * (std::min(p.noseHeight, p.tailHeight) - ride), 0.01f, 0.06f);
  const float archRadius = p.wheelRadius + 0.05f;
  const float axles[2] = {p.wheelbase * 0.5f, -p.wheelbase * 0.5f};

  // The strips are straight between cuts, so every bend needs a cut of its own: both ends, the
  // outline's points and the points round each arch. Arch points are spaced by angle, which sets
  // them closer together where the curve is steepest.
  std::vector<float> zs = {zf, zr};
  for (const SidePoint& s : outline) zs.push_back(s.z);
  for (const float axle : axles) {
    for (int k = 0; k <= kArchSteps; ++k) zs.push_back(axle + archRadius * std::cos(kPi * static_cast<float>(k) / kArchSteps));
  }
  // An arch can reach past the end of a short body, so cuts outside it are dropped. Sorting must
  // come before unique, which compares neighbours only; cuts closer than 0.1 mm would give
  // slivers.
  std::erase_if(zs, [&](float z) { return z > zf || z < zr; });
  std::sort(zs.begin(), zs.end(), std::greater<>());
  zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float c) { return std::fabs(a - c) < 1e-4f; }), zs.end());
  const auto top = [&](float z) { return heightAt(outline, z); };
  const auto archAt = [&](float z) {
    float y = ride;
    for (const float axle : axles) {
      const float dz = z - axle;
      // The wheel stands on y = 0, so the arch is centred at wheelRadius. With a wheel of 0.32 and
      // an arch of 0.37, the edge is at 0.69 above the axle and 0.64 at 0.185 to either side. The
      // distance test keeps the square root from going negative.
      if (std::fabs(dz) < archRadius) y = std::max(y, p.wheelRadius + std::sqrt(archRadius * archRadius - dz * dz));
    }
    // The arch stops 2 cm below the bevel, so a strip of side panel remains above even a large
    // wheel.
    return std::min(y, top(z) - bevel - 0.02f);
  };

  b.paint(VertexPaint::Material0);
  for (std::size_t i = 0; i + 1 < zs.size(); ++i) {
    const float z0 = zs[i], z1 = zs[i + 1];
    const float t0 = top(z0), t1 = top(z1);
    // Each strip has a narrowed top, then on both sides a sloping bevel and a wall from the bevel
    // down to the arch or the sill.
    b.quad({-hw + bevel, t0, z0}, {hw - bevel, t0, z0}, {hw - bevel, t1, z1}, {-hw + bevel, t1, z1});
    for (const float s : {-1.0f, 1.0f}) {
      b.quad({s * (hw - bevel), t0, z0}, {s * hw, t0 - bevel, z0}, {s * hw, t1 - bevel, z1}, {s * (hw - bevel), t1, z1});
      b.quad({s * hw, archAt(z0), z0}, {s * hw, archAt(z1), z1}, {s * hw, t1 - bevel, z1}, {s * hw, t0 - bevel, z0});
    }
  }
  // The ends repeat the strips' cross-section, a rectangle up to the bevel and a trapezoid
  // narrowing above it, so that their edges meet.
  for (const auto& [z, t] : {std::pair{zf, p.noseHeight}, std::pair{zr, p.tailHeight}}) {
    b.quad({-hw, ride, z}, {hw, ride, z}, {hw, t - bevel, z}, {-hw, t - bevel, z});
    b.quad({-hw, t - bevel, z}, {hw, t - bevel, z}, {hw - bevel, t, z}, {-hw + bevel, t, z});
  }
  b.paint(VertexPaint::Fixed, kWell);
  b.quad({-hw, ride, zf}, {hw, ride, zf}, {hw, ride, zr}, {-hw, ride, zr});
  // Wheel wells: a dark wall inside each tyre and the arch's ceiling out to the body's side.
  const float wellX = std::max(p.track * 0.5f - 0.16f, 0.1f);
  for (const float axle : axles) {
    for (const float s : {-1.0f, 1.0f}) {
      for (int k = 0; k < kArchSteps; ++k) {
        // These are the same angles as the cuts above, so the ceiling's outer edge follows the
        // cut-out in the body's side.
        const float z0 = axle + archRadius * std::cos(kPi * static_cast<float>(k) / kArchSteps);
        const float z1 = axle + archRadius * std::cos(kPi * static_cast<float>(k + 1) / kArchSteps);
        b.quad({s * wellX, ride, z0}, {s * wellX, ride, z1}, {s * wellX, archAt(z1), z1}, {s * wellX, archAt(z0), z0});
        b.quad({s * wellX, archAt(z0), z0}, {s * hw, archAt(z0), z0}, {s * hw, archAt(z1), z1}, {s * wellX, archAt(z1), z1});
      }
    }
  }

  // The cabin: windscreen, roof, rear window and the sides, narrowing to the roof.
  const float baseHalf = hw - bevel;
  const float roofHalf = hw * p.roofWidth;
  // A point inside the body, from which glazedPanel tells outside from inside.
  const Vector3 middle{0, (ride + p.height) * 0.5f, (zf + zr) * 0.5f};
  const float za = zAt(p.bonnetEnd), zb = zAt(p.roofStart), zc = zAt(p.roofEnd), zd = zAt(p.deckStart);
  // Letters a to d run from the windscreen's foot over the roof's front and rear edges to the rear
  // window's foot; l and r are the -x and +x sides.
  const Vector3 al{-baseHalf, p.bonnetHeight, za}, ar{baseHalf, p.bonnetHeight, za};
  const Vector3 bl{-roofHalf, p.height, zb}, br{roofHalf, p.height, zb};
  const Vector3 cl{-roofHalf, p.height, zc}, cr{roofHalf, p.height, zc};
  const Vector3 dl{-baseHalf, p.deckHeight, zd}, dr{baseHalf, p.deckHeight, zd};
  b.paint(VertexPaint::Material0, Color::white(), 1.05f);
  b.quad(bl, br, cr, cl);
  glazedPanel(b, al, ar, br, bl, middle, 0.08f, 0.92f);
  glazedPanel(b, dr, dl, cl, cr, middle, 0.1f, 0.9f);
  // About one window for every 1.1 m of cabin: 2.6 m gives 2, and 11 m would give 10 but stops at
  // 8. A very short cabin still gets one.
  const int windows = std::clamp(static_cast<int>(std::lround((za - zd) / 1.1f)), 1, 8);
  for (const float s : {-1.0f, 1.0f}) {
    const Vector3 a = s < 0 ? al : ar, e = s < 0 ? bl : br, d = s < 0 ? cl : cr, c = s < 0 ? dl : dr;
    b.paint(VertexPaint::Material0);
    b.quad(a, c, d, e);
    for (int w = 0; w < windows; ++w) {
      // Each pane fills 6% to 94% of its share, leaving pillars between. Two windows run from 0.03
      // to 0.47 and from 0.53 to 0.97.
      const float u0 = (static_cast<float>(w) + 0.06f) / static_cast<float>(windows);
      const float u1 = (static_cast<float>(w) + 0.94f) / static_cast<float>(windows);
      const Vector3 out{s * 1.0f, 0, 0};
      const auto at = [&](float u, float v) { return lerp(lerp(a, c, u), lerp(e, d, u), v) + out * kProud; };
      b.paint(VertexPaint::Material1);
      b.quad(at(u0, 0.12f), at(u1, 0.12f), at(u1, 0.86f), at(u0, 0.86f));
    }
  }

  // Trim on the ends: bumpers, grille, plates, lamps.
  b.paint(VertexPaint::Fixed, kTrim);
  b.box({-hw - kProud, ride, zf - 0.08f}, {hw + kProud, ride + 0.16f, zf + kProud});
  b.box({-hw - kProud, ride, zr - kProud}, {hw + kProud, ride + 0.16f, zr + 0.08f});
  // With a ride height of 0.2 and a nose of 0.65 the lamps sit at 0.53 and the grille ends at
  // 0.57, below the bevel. The minimum of ride + 0.3 keeps the lamps above the bumper.
  const float headY = std::max(ride + 0.3f, p.noseHeight - 0.12f);
  const float grilleTop = std::min(headY + 0.04f, p.noseHeight - bevel - 0.01f);
  // The grille starts 0.5 in from each side, while the widest head lamps end at 0.46, so the two
  // do not overlap.
  b.quad({-(hw - 0.5f), ride + 0.17f, zf + kProud}, {hw - 0.5f, ride + 0.17f, zf + kProud},
         {hw - 0.5f, grilleTop, zf + kProud}, {-(hw - 0.5f), grilleTop, zf + kProud});
  b.paint(VertexPaint::Fixed, kPlate);
  b.quad({-0.26f, ride + 0.17f, zf + 2 * kProud}, {0.26f, ride + 0.17f, zf + 2 * kProud}, {0.26f, ride + 0.28f, zf + 2 * kProud},
         {-0.26f, ride + 0.28f, zf + 2 * kProud});
  b.quad({-0.26f, ride + 0.18f, zr - kProud}, {0.26f, ride + 0.18f, zr - kProud}, {0.26f, ride + 0.29f, zr - kProud},
         {-0.26f, ride + 0.29f, zr - kProud});
  headLamps(b, p, zf + 2 * kProud, headY);
  // At ride + 0.36 or higher, even the round lamps, 0.06 in radius, clear the plate's top at ride
  // + 0.29.
  tailLamps(b, p, zr - kProud, std::max(ride + 0.36f, p.tailHeight - 0.1f));

  if (p.spoiler == SpoilerShape::Lip) {
    b.paint(VertexPaint::Material0);
    b.box({-(hw - 0.1f), p.tailHeight, zr + 0.02f}, {hw - 0.1f, p.tailHeight + 0.05f, zr + 0.22f});
  } else if (p.spoiler == SpoilerShape::Wing) {
    // The wing stays below the roof line.
    const float post = std::min(p.tailHeight + 0.22f, p.height - 0.05f);
    b.paint(VertexPaint::Fixed, kTrim);
    for (const float s : {-1.0f, 1.0f}) b.box({s * 0.45f - 0.03f, p.tailHeight, zr + 0.12f}, {s * 0.45f + 0.03f, post, zr + 0.2f});
    b.paint(VertexPaint::Material0);
    b.box({-(hw - 0.06f), post, zr + 0.04f}, {hw - 0.06f, post + 0.05f, zr + 0.34f});
  }
  if (p.cargoTo > p.cargoFrom) {
    b.paint(VertexPaint::Fixed, p.cargoColor);
    // cargoTo lies further back and so has the smaller z, which is why it goes into the low
    // corner.
    b.box({-hw, std::max(p.tailHeight, ride + 0.3f), zAt(p.cargoTo)}, {hw, p.cargoHeight, zAt(p.cargoFrom)});
  }
  return b;
}

ShapeBuilder mirrorShape(const BodyProfile& p) {
  ShapeBuilder b;
  const float hw = p.width * 0.5f;
  const float z = p.length * (0.5f - p.bonnetEnd) - 0.15f;
  const float y = p.bonnetHeight + 0.1f;
  for (const float s : {-1.0f, 1.0f}) {
    b.paint(VertexPaint::Fixed, kTrim);
    // On the -x side the products swap order: with hw 0.9 they are -0.84 and -0.94. min and max
    // put the lower one first, as box needs for faces that point outwards.
    b.box({std::min(s * (hw - 0.06f), s * (hw + 0.04f)), y - 0.02f, z - 0.03f}, {std::max(s * (hw - 0.06f), s * (hw + 0.04f)), y + 0.02f, z + 0.03f});
    b.box({std::min(s * (hw + 0.02f), s * (hw + 0.17f)), y - 0.06f, z - 0.05f}, {std::max(s * (hw + 0.02f), s * (hw + 0.17f)), y + 0.07f, z + 0.04f});
    b.paint(VertexPaint::Material1);
    // The glass is on the rear face of the housing, 2 mm behind it.
    b.quad({s * (hw + 0.03f), y - 0.05f, z - 0.052f}, {s * (hw + 0.16f), y - 0.05f, z - 0.052f}, {s * (hw + 0.16f), y + 0.06f, z - 0.052f},
           {s * (hw + 0.03f), y + 0.06f, z - 0.052f});
  }
  return b;
}

ShapeBuilder wheelShape(const RimStyle& rim, float radius, float width) {
  ShapeBuilder b;
  constexpr int kSegments = 20;
  const float half = width * 0.5f;
  const float rimRadius = radius * 0.66f;
  b.paint(VertexPaint::Fixed, kTyre);
  for (int i = 0; i < kSegments; ++i) {
    const Vector3 d0 = spokeDirection(2 * kPi * static_cast<float>(i) / kSegments) * radius;
    const Vector3 d1 = spokeDirection(2 * kPi * static_cast<float>(i + 1) / kSegments) * radius;
    // The tread uses the same angles and segment count as the sidewall rings below, so their
    // corners coincide.
    b.quad(Vector3{-half, 0, 0} + d0, Vector3{-half, 0, 0} + d1, Vector3{half, 0, 0} + d1, Vector3{half, 0, 0} + d0);
  }
  for (const float s : {-1.0f, 1.0f}) {
    b.paint(VertexPaint::Fixed, kTyre, 1.4f);
    b.ring({s * half, 0, 0}, Vector3::up(), Vector3::forward(), rimRadius, radius, kSegments);
    // The rim is set 12 mm in from the sidewall and built on both sides, so the wheel can be
    // mounted either way round.
    rimFace(b, rim, s * (half - 0.012f), s, rimRadius);
  }
  return b;
}

ShapeBuilder plainWheelShape(float radius, float width) {
  ShapeBuilder b;
  constexpr int kSegments = 10;
  b.paint(VertexPaint::Fixed, kTyre);
  b.cylinderX(0, 0, radius, -width * 0.5f, width * 0.5f, kSegments);
  b.paint(VertexPaint::Material0);
  // A six-sided disc stands in for the whole rim, 2 mm outside the tyre's closed end so that it is
  // not hidden in the same plane.
  for (const float s : {-1.0f, 1.0f}) b.ring({s * (width * 0.5f + 0.002f), 0, 0}, Vector3::up(), Vector3::forward(), 0, radius * 0.62f, 6);
  return b;
}

ShapeBuilder dashboardShape(float width) {
  ShapeBuilder b;
  b.paint(VertexPaint::Fixed, {0.11f, 0.11f, 0.12f, 1});
  // Points are (z, y), as prismX expects, and convex so that its end caps can be fanned.
  const Vector2 outline[] = {{-0.05f, -0.25f}, {0.45f, -0.25f}, {0.45f, -0.02f}, {0.08f, 0.07f}, {-0.05f, 0.05f}};
  b.prismX(outline, -width * 0.5f, width * 0.5f);
  // The dial's housing on the centre console, its face towards the driver.
  b.paint(VertexPaint::Fixed, {0.04f, 0.04f, 0.05f, 1});
  // The driver looks from -z, so each later layer has a slightly smaller z: housing, glowing band,
  // then the red band over the outer part of the glow.
  b.ring({0.34f, 0.02f, -0.056f}, Vector3::right(), Vector3::up(), 0, 0.11f, 16);
  b.paint(VertexPaint::NightGlow, {0.85f, 0.88f, 0.9f, 1});
  b.ring({0.34f, 0.02f, -0.058f}, Vector3::right(), Vector3::up(), 0.07f, 0.095f, 16);
  b.paint(VertexPaint::Fixed, {0.9f, 0.2f, 0.1f, 1});
  b.ring({0.34f, 0.02f, -0.059f}, Vector3::right(), Vector3::up(), 0.087f, 0.095f, 16);
  return b;
}

ShapeBuilder steeringWheelShape(float radius) {
  ShapeBuilder b;
  b.paint(VertexPaint::Fixed, {0.07f, 0.07f, 0.08f, 1});
  b.ring({}, Vector3::right(), Vector3::up(), radius * 0.84f, radius, 18);
  for (const float angle : {90.0f, 210.0f, 330.0f}) {
    const float a = angle * kPi / 180;
    const Vector3 d{std::cos(a), std::sin(a), 0};
    // A quarter turn of d, scaled to 0.025, so a spoke is 5 cm wide whatever the radius. The
    // spokes run from inside the hub to just past the rim's inner edge, which closes both joints.
    const Vector3 side{-d.y * 0.025f, d.x * 0.025f, 0};
    b.quad(d * (radius * 0.2f) - side, d * (radius * 0.86f) - side, d * (radius * 0.86f) + side, d * (radius * 0.2f) + side);
  }
  b.ring({0, 0, -0.005f}, Vector3::right(), Vector3::up(), 0, radius * 0.25f, 10);
  // The top mark shows how far the wheel is turned.
  b.paint(VertexPaint::Fixed, {0.85f, 0.15f, 0.1f, 1});
  b.quad({-0.015f, radius * 0.84f, -0.004f}, {0.015f, radius * 0.84f, -0.004f}, {0.015f, radius, -0.004f}, {-0.015f, radius, -0.004f});
  return b;
}

ShapeBuilder needleShape(float length) {
  ShapeBuilder b;
  b.paint(VertexPaint::Fixed, {1, 0.25f, 0.1f, 1});
  // The pivot is the origin and the needle points along +y, so turning the mesh about z sweeps it
  // round the dial. The disc below covers its base.
  b.triangle({-0.006f, 0, 0}, {0.006f, 0, 0}, {0, length, 0});
  b.ring({}, Vector3::right(), Vector3::up(), 0, 0.012f, 8);
  return b;
}

ShapeBuilder flameShape() {
  ShapeBuilder b;
  // Two nested cones with open bases at z = 0, pointing backwards: a long orange one and a shorter
  // blue one inside it. They are laid by hand because coneY points along +y only.
  for (const auto& [radius, length, color] : {std::tuple{0.08f, 0.7f, Color{1, 0.55f, 0.15f, 1}},
                                              std::tuple{0.045f, 0.4f, Color{0.55f, 0.7f, 1, 1}}}) {
    b.paint(VertexPaint::Emissive, color);
    const Vector3 tip{0, 0, -length};
    for (int i = 0; i < 8; ++i) {
      const float a0 = 2 * kPi * static_cast<float>(i) / 8;
      const float a1 = 2 * kPi * static_cast<float>(i + 1) / 8;
      b.triangle({radius * std::cos(a0), radius * std::sin(a0), 0}, {radius * std::cos(a1), radius * std::sin(a1), 0}, tip);
    }
  }
  return b;
}

}  // namespace nm
