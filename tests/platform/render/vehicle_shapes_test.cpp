/*
 * Checks generated vehicle meshes and the JSON tables that describe them. The shape tests build a
 * body or a wheel from a plain description and then inspect only the resulting vertices: how far
 * they reach against the profile's box, how many carry a given paint, and whether two styles come
 * out alike. The table test hands text to the readers and compares both what they return and what
 * they logged.
 */
#include "platform/render/vehicle_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/render/vehicle_tables.h"

namespace nm {
namespace {

// The paint is converted to a float because that is how the slot is compared; small whole numbers
// are exact in a float, so plain equality needs no tolerance.
int countPaint(const ShapeBuilder& shape, VertexPaint paint) {
  int n = 0;
  for (const MeshVertex& v : shape.vertices()) n += v.slot == static_cast<float>(paint) ? 1 : 0;
  return n;
}

TEST(VehicleShapes, ABodyFillsItsProfilesBoxWithPaintGlassLampsAndTrim) {
  BodyProfile wedge;
  wedge.height = 1.1f;
  wedge.tailHeight = 0.95f;
  wedge.spoiler = SpoilerShape::Wing;
  BodyProfile truck;
  truck.cargoFrom = 0.3f;
  truck.cargoTo = 1;
  truck.cargoHeight = 3.2f;
  BodyProfile round;
  round.headLamps = HeadLampShape::Round;
  round.tailLamps = TailLampShape::Bar;
  for (const BodyProfile& profile : {BodyProfile{}, wedge, truck, round}) {
    const ShapeBuilder body = bodyShape(profile);
    const Bounds built = body.bounds();
    const Bounds wanted = bodyBounds(profile);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(built.min()[axis], wanted.min()[axis], 0.01f) << axis;
      EXPECT_NEAR(built.max()[axis], wanted.max()[axis], 0.01f) << axis;
    }
    EXPECT_GT(countPaint(body, VertexPaint::Material0), countPaint(body, VertexPaint::Material1));
    for (const VertexPaint paint : {VertexPaint::Material1, VertexPaint::HeadLamp, VertexPaint::TailLamp, VertexPaint::Fixed}) {
      EXPECT_GT(countPaint(body, paint), 0) << static_cast<int>(paint);
    }
  }
  // The default profile is not enough here: only a load box set to 3.2 shows that the bounds take
  // the cargo height into account.
  EXPECT_NEAR(bodyBounds(truck).max().y, 3.2f, 1e-6f) << "a load box above the cab raises the top";
}

TEST(VehicleShapes, FittingIntoTheUnitBoxKeepsTheShapeAndUnitNormals) {
  const ShapeBuilder body = bodyShape(BodyProfile{});
  const Bounds box = bodyBounds(BodyProfile{});
  const std::vector<MeshVertex> fitted = body.fittedTo(box);
  ASSERT_EQ(fitted.size(), body.vertices().size());
  // A step of 97 samples vertices 0, 97, 194 and so on, which keeps the number of checks low on a
  // large mesh.
  for (std::size_t i = 0; i < fitted.size(); i += 97) {
    for (int axis = 0; axis < 3; ++axis) {
      // Undoes the fit by scaling with the box and moving to its centre. With a size of 4 and a
      // centre of 1, a fitted 0.5 goes back to 3.
      const float back = fitted[i].position[axis] * box.size()[axis] + box.center[axis];
      EXPECT_NEAR(back, body.vertices()[i].position[axis], 1e-4f);
    }
    // Scaling each axis by its own factor changes the length of a normal, so the fit has to
    // normalise again.
    EXPECT_NEAR(std::hypot(fitted[i].normal[0], fitted[i].normal[1], fitted[i].normal[2]), 1, 1e-4f);
  }
}

TEST(VehicleShapes, EveryRimStyleMakesItsOwnRim) {
  // Some entries share a spoke count and others a pattern, so a builder that ignored either field
  // would yield two equal rims.
  const RimStyle styles[] = {{5, RimPattern::Spokes}, {7, RimPattern::Spokes}, {5, RimPattern::Split},
                             {10, RimPattern::Mesh},  {4, RimPattern::Dish},   {5, RimPattern::Star}};
  std::vector<std::vector<MeshVertex>> rims;
  for (const RimStyle& style : styles) {
    const ShapeBuilder wheel = wheelShape(style, 0.34f, 0.22f);
    EXPECT_GT(countPaint(wheel, VertexPaint::Material0), 0);
    rims.push_back(wheel.vertices());
  }
  // Compares positions in vertex order and leaves normals and paint out, so rims that differ only
  // in those count as the same.
  const auto same = [](const std::vector<MeshVertex>& a, const std::vector<MeshVertex>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (int k = 0; k < 3; ++k) {
        if (std::fabs(a[i].position[k] - b[i].position[k]) > 1e-5f) return false;
      }
    }
    return true;
  };
  for (std::size_t i = 0; i < rims.size(); ++i) {
    for (std::size_t j = i + 1; j < rims.size(); ++j) EXPECT_FALSE(same(rims[i], rims[j])) << i << " and " << j;
  }
}

TEST(VehicleTables, BadEntriesAreLoggedAndKeepTheirDefaults) {
  LogCapture log;
  // A is valid, B has a bad value in both fields and C is no object. B stays with defaults in
  // place of the bad values, while C is dropped, which leaves two profiles.
  const auto profiles = readBodyProfiles(
      R"({"cars": {"A": {"length": 3.5, "spoiler": "wing"}, "B": {"length": -1, "headLamps": "oval"}, "C": 4}})", "cars", "t");
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_FLOAT_EQ(profiles.at("A").length, 3.5f);
  EXPECT_EQ(profiles.at("A").spoiler, SpoilerShape::Wing);
  EXPECT_FLOAT_EQ(profiles.at("B").length, BodyProfile{}.length);
  EXPECT_EQ(profiles.at("B").headLamps, BodyProfile{}.headLamps);
  EXPECT_TRUE(log.containsError("t: cars.B.length"));
  EXPECT_TRUE(log.containsError("t: cars.B.headLamps"));
  EXPECT_TRUE(log.containsError("t: cars.C"));
  EXPECT_TRUE(readBodyProfiles("not json", "cars", "t").empty());

  // Unlike a bad car, a bad wheel keeps its place: the 3 becomes an entry of its own, so the list
  // still has two. In the first wheel the refused 99 does not stop the pattern from being read.
  const RimTable rims = readRimTable(R"({"stock": {"spokes": 6}, "wheels": [{"spokes": 99, "pattern": "mesh"}, 3]})", "t");
  EXPECT_EQ(rims.stock.spokes, 6);
  ASSERT_EQ(rims.wheels.size(), 2u);
  EXPECT_EQ(rims.wheels[0].spokes, RimStyle{}.spokes);
  EXPECT_EQ(rims.wheels[0].pattern, RimPattern::Mesh);
  EXPECT_TRUE(log.containsError("t: wheels[0].spokes"));
  EXPECT_TRUE(log.containsError("t: wheels[1]"));
}

}  // namespace
}  // namespace nm
