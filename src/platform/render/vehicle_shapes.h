#pragma once
// Low-poly vehicles from a few measures: a body lofted from its side profile (bonnet, cabin, boot) with
// wheel arches, glass, lamps, grille and bumpers; door mirrors; a dashboard; wheels with a rim style.
// Everything in metres in the vehicle's own space: the ground under its centre is the origin, +z forward.
//
// Paint: the body's panels take the renderer's slot 0, its glass slot 1; trim, lamps and tyres have fixed
// colours, so a paint job colours the body only.

#include <string_view>

#include "platform/render/shape_builder.h"

namespace nm {

enum class HeadLampShape { Round, Strip, Square };
enum class TailLampShape { Round, Strip, Bar };
enum class SpoilerShape { None, Lip, Wing };

// Distances along the body are from its front: 0 at the front face, 1 at the rear.
struct BodyProfile {
  float length = 4.4f;
  float width = 1.8f;
  float height = 1.4f;      // top of the roof above the ground
  float rideHeight = 0.15f; // underside above the ground
  float wheelbase = 2.7f;
  float track = 1.55f;      // between the centres of the left and right tyres
  float wheelRadius = 0.34f;
  float noseHeight = 0.7f;  // top of the front face
  float bonnetEnd = 0.3f;   // where the windscreen starts...
  float bonnetHeight = 0.95f;
  float roofStart = 0.45f;
  float roofEnd = 0.75f;
  float deckStart = 0.85f;  // where the rear window or hatch meets the boot
  float deckHeight = 0.95f;
  float tailHeight = 0.9f;  // top of the rear face
  float roofWidth = 0.78f;  // the roof's width as a share of the body's
  SpoilerShape spoiler = SpoilerShape::None;
  HeadLampShape headLamps = HeadLampShape::Square;
  TailLampShape tailLamps = TailLampShape::Strip;
  // A load box behind the cab (trucks): from..to along the body, up to its top; none while to <= from.
  float cargoFrom = 0;
  float cargoTo = 0;
  float cargoHeight = 0;
  Color cargoColor{0.85f, 0.85f, 0.82f, 1};
};

enum class RimPattern { Spokes, Split, Mesh, Dish, Star };

struct RimStyle {
  int spokes = 5;
  RimPattern pattern = RimPattern::Spokes;
};

// Reads a shape's name as the tables write it ("round", "strip", ...); false for an unknown name.
bool parseHeadLamps(std::string_view name, HeadLampShape& out);
bool parseTailLamps(std::string_view name, TailLampShape& out);
bool parseSpoiler(std::string_view name, SpoilerShape& out);
bool parseRimPattern(std::string_view name, RimPattern& out);

// The box the body fills: the profile's length and width, from its ride height to its roof or load box.
Bounds bodyBounds(const BodyProfile& profile);
// Fills bodyBounds, but for lamps, glass and bumpers that stand off it by a few millimetres.
ShapeBuilder bodyShape(const BodyProfile& profile);
// Both door mirrors, just outside the body's width by the windscreen.
ShapeBuilder mirrorShape(const BodyProfile& profile);
// A tyre along x centred on the origin, its rim on both faces (slot 0 colours the rim).
ShapeBuilder wheelShape(const RimStyle& rim, float radius, float width);
// A plainer wheel of few vertices, for the many cars of the traffic: a tyre and flat rims.
ShapeBuilder plainWheelShape(float radius, float width);
// The dashboard seen from the driver's seat, the origin at its middle: a dark slab with a dial housing.
ShapeBuilder dashboardShape(float width);
// A steering wheel in the x-y plane facing -z, and a dial's needle pointing up from the origin.
ShapeBuilder steeringWheelShape(float radius);
ShapeBuilder needleShape(float length);
// A nitrous flame from the origin backwards (-z): an orange plume round a blue core.
ShapeBuilder flameShape();

}  // namespace nm
