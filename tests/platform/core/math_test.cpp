/*
 * Pins down the conventions of the math types by worked values: clamping, angle ranges, rotation
 * order, handedness and the results for degenerate input such as zero vectors. Most tests walk a
 * table of cases and attach the case's text or input to a failure. Vectors that come out of
 * trigonometry are compared within a distance and Euler angles modulo a full turn, while rotations
 * use the quaternion's own equality, which takes q and -q as the same.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace nm {

// The test library finds these printers by argument-dependent lookup, so they must stand in the
// namespace of the types; inside the unnamed namespace they would not be found.
void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
void PrintTo(Quaternion q, std::ostream* os) { *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")"; }

namespace {

::testing::AssertionResult near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  // One tolerance covers the length of the whole difference, not each axis by itself.
  if (Vector3::distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Angles compare modulo 360, so 359.9999 is near 0.
::testing::AssertionResult nearAngles(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  for (int i = 0; i < 3; ++i) {
    // The difference is signed, so its size is what counts.
    if (std::fabs(deltaAngle(actual[i], expected[i])) > tolerance) {
      return ::testing::AssertionFailure() << "angles (" << actual.x << ", " << actual.y << ", " << actual.z
                                           << ") are not (" << expected.x << ", " << expected.y << ", "
                                           << expected.z << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(MathFunctions, ScalarHelpers) {
  EXPECT_EQ(clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(clamp(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(clamp(7, 1, 4), 4);
  EXPECT_EQ(clamp01(1.5f), 1.0f);
  EXPECT_EQ(clamp01(-0.5f), 0.0f);

  struct Case {
    const char* what;
    float actual;
    float expected;
  };
  // deltaAngle takes the short way and gives a result above -180 and up to 180: from 0 to 725 is
  // two turns and 5 degrees. repeat folds into 0 up to the length, so -30 becomes 330. A reversed
  // inverseLerp still measures from its first argument: (12 - 20) / (10 - 20) = 0.8.
  const std::vector<Case> cases = {
      {"lerp inside", lerp(10, 20, 0.25f), 12.5f},
      {"lerp clamps above", lerp(10, 20, 2.0f), 20.0f},
      {"lerp clamps below", lerp(10, 20, -1.0f), 10.0f},
      {"lerpUnclamped extrapolates", lerpUnclamped(10, 20, 2.0f), 30.0f},
      {"inverseLerp", inverseLerp(10, 20, 15), 0.5f},
      {"inverseLerp reversed range", inverseLerp(20, 10, 12), 0.8f},
      {"inverseLerp clamps", inverseLerp(10, 20, 40), 1.0f},
      {"inverseLerp of an empty range", inverseLerp(5, 5, 7), 0.0f},
      {"deltaAngle simple", deltaAngle(10, 30), 20.0f},
      {"deltaAngle across 0", deltaAngle(350, 10), 20.0f},
      {"deltaAngle backwards across 0", deltaAngle(10, 350), -20.0f},
      {"deltaAngle of exactly half a turn is +180", deltaAngle(0, 180), 180.0f},
      {"deltaAngle of -180 reads +180", deltaAngle(180, 0), 180.0f},
      {"deltaAngle over several turns", deltaAngle(0, 725), 5.0f},
      {"repeat", repeat(370, 360), 10.0f},
      {"repeat negative", repeat(-30, 360), 330.0f},
      {"repeat of a tiny negative stays below length", repeat(-1e-9f, 360), 0.0f},
      {"repeat with zero length", repeat(5, 0), 0.0f},
      {"moveTowards steps", moveTowards(0, 10, 3), 3.0f},
      {"moveTowards steps down", moveTowards(0, -10, 3), -3.0f},
      {"moveTowards does not overshoot", moveTowards(9, 10, 3), 10.0f},
      {"sign of zero", sign(0.0f), 1.0f},
      {"sign of negative", sign(-0.1f), -1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.actual, c.expected) << c.what;

  // The tolerance grows with the values: 0.5 passes at a million, while 0.00001 is too much at 1.
  // Close to zero it shrinks so far that 1e-7 differs from 0.
  EXPECT_TRUE(approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(approximately(1.0f, 1.00001f));
  EXPECT_TRUE(approximately(0.0f, 0.0f));
  EXPECT_FALSE(approximately(0.0f, 1e-7f));
}

TEST(Vector3, IndexIsChecked) {
  Vector3 v{1, 2, 3};
  v[2] = 5;
  // Reads through a const reference, so that the const form of the index operator is checked as
  // well as the writable one.
  const Vector3& cv = v;
  EXPECT_EQ(cv[0], 1.0f);
  EXPECT_EQ(cv[2], 5.0f);
  EXPECT_THROW(v[3], std::out_of_range);
  EXPECT_THROW(cv[-1], std::out_of_range);
}

TEST(Vector3, MeasuresAndProjections) {
  EXPECT_EQ((Vector3{3, 0, 4}.magnitude()), 5.0f);
  // Too short to give a reliable direction, so the result is the zero vector rather than a unit
  // vector.
  EXPECT_EQ((Vector3{1e-6f, 0, 0}.normalized()), Vector3::zero());
  EXPECT_TRUE(near(Vector3{0, 0, 7}.normalized(), Vector3::forward()));
  // Fixes the order of the operands: swapping them would give left.
  EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_FLOAT_EQ(Vector3::angle(Vector3::right(), Vector3{1, 1, 0}), 45.0f);
  EXPECT_FLOAT_EQ(Vector3::angle(Vector3::right(), Vector3::left()), 180.0f);
  // A zero vector has no direction; the angle is then 0 rather than NaN.
  EXPECT_EQ(Vector3::angle(Vector3::zero(), Vector3::left()), 0.0f);
  // The axis is deliberately not of unit length, so its squared length must be divided out: 15 /
  // 25 * 5 = 3.
  EXPECT_TRUE(near(Vector3::project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
  EXPECT_TRUE(near(Vector3::projectOnPlane({2, 3, 4}, {0, 5, 0}), {2, 0, 4}));
  EXPECT_EQ(Vector3::project({2, 3, 4}, Vector3::zero()), Vector3::zero());
  EXPECT_TRUE(near(Vector3::moveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4}));
  // The remaining distance of 1 is less than the step of 4, so the result is the target itself.
  EXPECT_EQ(Vector3::moveTowards({0, 0, 9}, {0, 0, 10}, 4), (Vector3{0, 0, 10}));
  EXPECT_EQ(Vector3::lerp({0, 0, 0}, {2, 4, 6}, 1.5f), (Vector3{2, 4, 6}));
  EXPECT_EQ(Vector3::min({1, 5, 3}, {2, 4, 6}), (Vector3{1, 4, 3}));
  EXPECT_EQ(Vector3::max({1, 5, 3}, {2, 4, 6}), (Vector3{2, 5, 6}));
}

TEST(Vector3, SlerpTurnsDirectionAndInterpolatesMagnitude) {
  struct Case {
    const char* what;
    Vector3 a, b;
    float t;
    Vector3 expected;
  };
  // Sine and cosine of 45 degrees, so (h, 0, h) is the unit vector halfway between right and
  // forward. Lengths 2 and 4 average to 3, which scales it in the table.
  const float h = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {"start", {2, 0, 0}, {0, 0, 4}, 0.0f, {2, 0, 0}},
      {"end", {2, 0, 0}, {0, 0, 4}, 1.0f, {0, 0, 4}},
      {"halfway on the arc, magnitude 3", {2, 0, 0}, {0, 0, 4}, 0.5f, Vector3{h, 0, h} * 3.0f},
      {"a third of a right angle", {1, 0, 0}, {0, 1, 0}, 1.0f / 3.0f, {std::sqrt(3.0f) / 2, 0.5f, 0}},
      {"t clamped above", {2, 0, 0}, {0, 0, 4}, 2.0f, {0, 0, 4}},
      {"t clamped below", {2, 0, 0}, {0, 0, 4}, -1.0f, {2, 0, 0}},
      {"parallel", {0, 0, 1}, {0, 0, 3}, 0.5f, {0, 0, 2}},
      {"zero start falls back to lerp", {0, 0, 0}, {0, 0, 2}, 0.5f, {0, 0, 1}},
  };
  for (const Case& c : cases) EXPECT_TRUE(near(Vector3::slerp(c.a, c.b, c.t), c.expected)) << c.what;

  // Opposite directions: halfway is perpendicular to both, with the mean magnitude.
  const Vector3 half = Vector3::slerp(Vector3::right(), Vector3::left() * 3.0f, 0.5f);
  // Lengths 1 and 3 average to 2. Many directions are perpendicular to both ends, so the test
  // checks length and right angle instead of one fixed vector.
  EXPECT_NEAR(half.magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::dot(half, Vector3::right()), 0.0f, 1e-5f);
  EXPECT_TRUE(near(Vector3::slerp(Vector3::right(), Vector3::left() * 3.0f, 1.0f), Vector3::left() * 3.0f));
}

TEST(Quaternion, EulerReadsBackInZeroTo360) {
  struct Case {
    Vector3 input;
    Vector3 readBack;
  };
  // Pitch reads back within 90 degrees of level, with negative pitch given as 270 to 360. A pitch
  // of 120 therefore becomes 60 with yaw and roll both turned by 180. Straight down, yaw and roll
  // share an axis and only their difference remains, 30 - 20 = 10; straight up it is their sum, 30
  // + 20 = 50.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{0, -90, 0}, {0, 270, 0}},
      {{-30, 400, -10}, {330, 40, 350}},
      {{10, 720 + 200, 0}, {10, 200, 0}},
      {{80, 10, 300}, {80, 10, 300}},
      {{-80, 190, 181}, {280, 190, 181}},
      {{120, 0, 0}, {60, 180, 180}},
      {{0, 0, 180}, {0, 0, 180}},
      // Gimbal: z is folded into y.
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
      {{450, 0, 0}, {90, 0, 0}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::euler(c.input);
    const Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    EXPECT_TRUE(nearAngles(e, c.readBack)) << "input (" << c.input.x << ", " << c.input.y << ", " << c.input.z << ")";
    // Several sets of angles can describe one rotation, so the angles read back are turned into a
    // quaternion again and compared with the first.
    EXPECT_EQ(Quaternion::euler(e), q) << "read-back is another rotation";
  }
  // Compared exactly: a rounding error just below zero would otherwise wrap to almost 360.
  EXPECT_EQ(Quaternion::euler(0, -90, 0).eulerAngles().x, 0.0f);
  EXPECT_EQ(Quaternion::identity().eulerAngles(), Vector3::zero());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // Pitching forward down and then yawing keeps it down; the other order would give right.
  EXPECT_TRUE(near(Quaternion::euler(90, 90, 0) * Vector3::forward(), Vector3::down()));
  // Rolling up to the left and then yawing gives forward; rolling last would give left.
  EXPECT_TRUE(near(Quaternion::euler(0, 90, 90) * Vector3::up(), Vector3::forward()));

  const std::vector<Vector3> angles = {{30, 45, 60}, {-70, 10, 200}, {15, 300, -45}};
  for (Vector3 a : angles) {
    // In a product the rightmost rotation acts first, so this reads as z, then x, then y.
    const Quaternion separate = Quaternion::angleAxis(a.y, Vector3::up()) *
                                Quaternion::angleAxis(a.x, Vector3::right()) *
                                Quaternion::angleAxis(a.z, Vector3::forward());
    EXPECT_EQ(Quaternion::euler(a), separate);
    const Vector3 v{0.3f, -1.2f, 2.0f};
    EXPECT_TRUE(near(Quaternion::euler(a) * v, separate * v));
  }
}

TEST(Quaternion, AngleAxisRotatesVectors) {
  struct Case {
    float degrees;
    Vector3 axis, v, expected;
  };
  // The length of the axis must not matter, and a zero axis means no rotation. A turn of 120
  // degrees about (1, 1, 1) moves each axis on to the next, so right becomes up.
  const std::vector<Case> cases = {
      {90, Vector3::up(), Vector3::forward(), Vector3::right()},
      {-90, Vector3::up(), Vector3::forward(), Vector3::left()},
      {90, Vector3::right(), Vector3::forward(), Vector3::down()},
      {90, Vector3::forward(), Vector3::up(), Vector3::left()},
      {180, Vector3::up(), {1, 2, 3}, {-1, 2, -3}},
      {90, {0, 5, 0}, Vector3::forward(), Vector3::right()},
      {120, {1, 1, 1}, Vector3::right(), Vector3::up()},
      {90, Vector3::zero(), Vector3::forward(), Vector3::forward()},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(Quaternion::angleAxis(c.degrees, c.axis) * c.v, c.expected)) << c.degrees << " degrees";
  }
}

TEST(Quaternion, InverseAndSameRotationEquality) {
  const Quaternion q = Quaternion::euler(20, 130, -40);
  const Vector3 v{1, 2, 3};
  EXPECT_TRUE(near(inverse(q) * (q * v), v));
  EXPECT_EQ(q * inverse(q), Quaternion::identity());
  // Negating all four components gives the same rotation, so the two must compare equal. The next
  // check shows that the tolerance still tells a single degree apart.
  EXPECT_EQ(q, (Quaternion{-q.x, -q.y, -q.z, -q.w}));
  EXPECT_NE(q, Quaternion::euler(20, 131, -40));
  // All zeros is no rotation and cannot be scaled to unit length, so it falls back to the
  // identity.
  EXPECT_EQ((Quaternion{0, 0, 0, 0}.normalized()), Quaternion::identity());
  // A yaw of 270 is only 90 degrees away the short way round.
  EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90.0f, 1e-3f);
}

TEST(Quaternion, LookRotation) {
  struct Case {
    const char* what;
    Vector3 forward, up;
    Quaternion expected;
  };
  // Positive pitch points down, so a slope of one down for one forward is a pitch of 45. The up
  // hint settles only the roll: the part of it along forward is ignored, which is why (0, 1, 5)
  // changes nothing. A roll of 90 would take up to left, so 270 takes it to right.
  const std::vector<Case> cases = {
      {"forward is identity", Vector3::forward(), Vector3::up(), Quaternion::identity()},
      {"right is a yaw of 90", {5, 0, 0}, Vector3::up(), Quaternion::euler(0, 90, 0)},
      {"back is a yaw of 180", Vector3::back(), Vector3::up(), Quaternion::euler(0, 180, 0)},
      {"down the slope", {0, -1, 1}, Vector3::up(), Quaternion::euler(45, 0, 0)},
      {"up hint tilts the roll", Vector3::forward(), Vector3::right(), Quaternion::euler(0, 0, 270)},
      {"up hint not perpendicular", Vector3::forward(), {0, 1, 5}, Quaternion::identity()},
      {"zero forward", Vector3::zero(), Vector3::up(), Quaternion::identity()},
  };
  for (const Case& c : cases) EXPECT_EQ(Quaternion::lookRotation(c.forward, c.up), c.expected) << c.what;

  const Vector3 along{0.3f, 0.5f, -0.8f};
  const Quaternion q = Quaternion::lookRotation(along);
  EXPECT_TRUE(near(q * Vector3::forward(), along.normalized()));
  // Without an explicit hint the right axis stays level, so the result has no roll.
  EXPECT_NEAR(Vector3::dot(q * Vector3::right(), Vector3::up()), 0.0f, 1e-5f);
  // Up parallel to forward still points forward where asked.
  EXPECT_TRUE(near(Quaternion::lookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), Vector3::up()));
}

TEST(Quaternion, FromToRotation) {
  struct Case {
    Vector3 from, to;
  };
  // Includes opposite directions, where any perpendicular axis would serve. The loop therefore
  // checks where the start direction lands, not which quaternion comes back.
  const std::vector<Case> cases = {
      {Vector3::forward(), Vector3::right()},
      {{1, 2, 3}, {-2, 0.5f, 1}},
      {Vector3::up(), Vector3::down() * 4.0f},
      {Vector3::right(), Vector3::left()},
      {Vector3::forward(), Vector3::forward() * 2.0f},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(Quaternion::fromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized()));
  }
  EXPECT_EQ(Quaternion::fromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(Quaternion, LerpAndSlerp) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::euler(0, 90, 0);
  // The same rotation as b with the opposite sign. Blending straight towards it would go the long
  // way round, so the interpolation has to flip one end first.
  const Quaternion flipped{-b.x, -b.y, -b.z, -b.w};
  struct Case {
    const char* what;
    Quaternion actual, expected;
  };
  const std::vector<Case> cases = {
      {"lerp t=0", Quaternion::lerp(a, b, 0), a},
      {"lerp t=0.5", Quaternion::lerp(a, b, 0.5f), Quaternion::euler(0, 45, 0)},
      {"lerp t=1", Quaternion::lerp(a, b, 1), b},
      {"lerp clamps", Quaternion::lerp(a, b, 3), b},
      {"lerp takes the short way for a flipped end", Quaternion::lerp(a, flipped, 0.5f), Quaternion::euler(0, 45, 0)},
      {"slerp t=0", Quaternion::slerp(a, b, 0), a},
      {"slerp t=0.5", Quaternion::slerp(a, b, 0.5f), Quaternion::euler(0, 45, 0)},
      {"slerp t=1", Quaternion::slerp(a, b, 1), b},
      {"slerp clamps", Quaternion::slerp(a, b, -2), a},
      {"slerp evenly", Quaternion::slerp(a, b, 0.25f), Quaternion::euler(0, 22.5f, 0)},
      {"slerp takes the short way", Quaternion::slerp(a, Quaternion::euler(0, 270, 0), 0.5f),
       Quaternion::euler(0, -45, 0)},
      {"slerp of a flipped end", Quaternion::slerp(a, flipped, 0.25f), Quaternion::euler(0, 22.5f, 0)},
      {"slerp of nearly equal", Quaternion::slerp(a, Quaternion::euler(0, 0.01f, 0), 0.5f),
       Quaternion::euler(0, 0.005f, 0)},
      {"rotateTowards steps", Quaternion::rotateTowards(a, b, 30), Quaternion::euler(0, 30, 0)},
      {"rotateTowards stops at the target", Quaternion::rotateTowards(a, b, 200), b},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.what;
    // The result must also stay a unit quaternion, as repeated use of one that is not would
    // distort vectors.
    EXPECT_NEAR(Quaternion::dot(c.actual, c.actual), 1.0f, 1e-5f) << c.what;
  }
  // Normalised lerp is not uniform in angle: a quarter of a 90-degree turn falls short of 22.5 degrees.
  EXPECT_NEAR(Quaternion::angle(a, Quaternion::lerp(a, b, 0.25f)), 21.6f, 0.05f);
  // The flip keeps the result in a's hemisphere.
  EXPECT_GT(Quaternion::lerp(a, flipped, 0.5f).w, 0.0f);
}

TEST(Bounds, EncapsulateContainsIntersects) {
  Bounds box = Bounds::fromMinMax({0, 0, 0}, {2, 2, 2});
  EXPECT_EQ(box.center, (Vector3{1, 1, 1}));
  EXPECT_EQ(box.size(), (Vector3{2, 2, 2}));
  EXPECT_TRUE(box.contains({2, 1, 0}));
  EXPECT_FALSE(box.contains({2.01f, 1, 1}));

  // Grows only where the point lies outside: x down to -1 and z up to 5, while y = 1 is already
  // covered and leaves its range at 0 to 2.
  box.encapsulate(Vector3{-1, 1, 5});
  EXPECT_EQ(box.min(), (Vector3{-1, 0, 0}));
  EXPECT_EQ(box.max(), (Vector3{2, 2, 5}));
  box.encapsulate(Vector3{0, 1, 1});
  EXPECT_EQ(box.max(), (Vector3{2, 2, 5}));

  // Built from centre and half size, so it spans 9 to 11 in x and -1 to 1 in y and z. That is
  // where the -1 and 11 come from once it is merged in.
  Bounds other{{10, 0, 0}, {1, 1, 1}};
  EXPECT_FALSE(box.intersects(other));
  box.encapsulate(other);
  EXPECT_EQ(box.min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(box.max(), (Vector3{11, 2, 5}));
  EXPECT_TRUE(box.intersects(other));

  const Bounds a = Bounds::fromMinMax({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(a.intersects(Bounds::fromMinMax({1, 0, 0}, {2, 1, 1}))) << "touching faces";
  EXPECT_FALSE(a.intersects(Bounds::fromMinMax({0, 1.5f, 0}, {1, 2, 1})));

  Bounds grown = a;
  // The amount is added to the whole size, half on each side: 1 becomes 2 and the centre stays.
  grown.expand(1);
  EXPECT_EQ(grown.size(), (Vector3{2, 2, 2}));
  EXPECT_EQ(grown.center, a.center);
}

TEST(Color, ArithmeticAndLerp) {
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 4), Color::white());
  // Alpha is added like the other channels and nothing is clamped, so two opaque colours sum to an
  // alpha of 2. Scaling by a number treats alpha the same way.
  EXPECT_EQ(Color::red() + Color::blue(), (Color{1, 0, 1, 2}));
  EXPECT_EQ(Color::white() * Color::clear(), Color::clear());
  EXPECT_EQ(Color::gray() * 2.0f, (Color{1, 1, 1, 2}));
  EXPECT_NE(Color::red(), Color::magenta());
}

TEST(Vector2, Basics) {
  EXPECT_EQ((Vector2{3, 4}.magnitude()), 5.0f);
  EXPECT_EQ((Vector2{0, 1e-6f}.normalized()), Vector2{});
  // The factor 2 is clamped to 1, so the result stops at the end point.
  EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, 2), (Vector2{2, 4}));
  EXPECT_EQ(Vector2::dot({1, 2}, {3, 4}), 11.0f);
  EXPECT_EQ(Vector2::distance({1, 1}, {4, 5}), 5.0f);
}

}  // namespace
}  // namespace nm
