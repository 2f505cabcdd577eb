/*
 * Computes wrapped angles, vector turns and projections, and quaternion conversions and
 * interpolations, with no shared state. Degenerate input, such as a zero vector or parallel
 * directions, is tested for before the division it would spoil. Several results pass through
 * common helpers: slerp and rotateTowards end in slerpUnclamped, lookRotation falls back on
 * fromToRotation, and opposite directions take their turning axis from perpendicular. Euler
 * conversions work in double and round to float at the end.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace nm {

namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;

// Below this cosine of the x angle the decomposition treats x as exactly ±90 degrees.
constexpr double kGimbalCos = 1e-6;

// Wraps degrees into [0, 360) after rounding to float, so no -0 and no 360 come out.
float wrapDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  const float f = static_cast<float>(r);
  // An input of -1e-9 becomes 359.999999999 above, which rounds to 360.0f and so must be tested
  // after the cast. Adding 0.0f turns -0 into +0.
  return f >= 360.0f ? 0.0f : f + 0.0f;
}

Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Quaternion::dot(a, b);
  // q and -q are the same rotation, so a negative dot means the other sign of b is nearer;
  // flipping it takes the shorter way.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa = 1.0f - t;
  float wb = t;
  // Nearly equal rotations: the sine below vanishes, and a linear blend is as exact.
  if (d < 0.9995f) {
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

// Any unit vector perpendicular to the unit vector v.
Vector3 perpendicular(Vector3 v) {
  // The helper must not be nearly parallel to v, or the cross product would vanish. Once |v.x|
  // reaches 0.9, v is far enough from the y axis for up to serve.
  const Vector3 helper = std::fabs(v.x) < 0.9f ? Vector3::right() : Vector3::up();
  return Vector3::cross(v, helper).normalized();
}

}  // namespace

float repeat(float t, float length) {
  // Written as a negation so that a NaN length also returns 0.
  if (!(length > 0.0f)) return 0.0f;
  // floor rather than truncation handles negative t: repeat(-30, 360) has floor -1 and gives 330.
  const float r = t - std::floor(t / length) * length;
  // Rounding can land r on length itself, for instance with a tiny negative t, which would break
  // the half-open range.
  return (r >= length || r < 0.0f) ? 0.0f : r;
}

float deltaAngle(float a, float b) {
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which the next step
  // turns into -20.
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float Vector3::angle(Vector3 from, Vector3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN, hence
  // the clamp.
  return std::acos(clamp(dot(from, to) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

Vector3 Vector3::slerp(Vector3 a, Vector3 b, float t) {
  t = clamp01(t);
  const float ma = a.magnitude();
  const float mb = b.magnitude();
  if (ma <= kEpsilon || mb <= kEpsilon) return lerpUnclamped(a, b, t);
  const Vector3 da = a / ma;
  const Vector3 db = b / mb;
  const float cosTheta = clamp(dot(da, db), -1.0f, 1.0f);
  const float magnitude = ma + (mb - ma) * t;
  if (cosTheta > 1.0f - 1e-6f) return da * magnitude;
  const float theta = std::acos(cosTheta);
  // Removing da's share from db leaves the unit direction at right angles to da within the plane
  // of the turn, so cos and sin of t * theta sweep from da to db. For opposite vectors that
  // remainder vanishes, and a perpendicular stands in.
  const Vector3 towards = cosTheta < -1.0f + 1e-6f ? perpendicular(da) : (db - da * cosTheta).normalized();
  return (da * std::cos(t * theta) + towards * std::sin(t * theta)) * magnitude;
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 delta = target - current;
  const float sqrDistance = delta.sqrMagnitude();
  // The sign is checked before squaring: otherwise -5 at distance 3 would count as being within
  // reach. A negative step instead moves away from the target.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::project(Vector3 v, Vector3 onNormal) {
  const float sqr = dot(onNormal, onNormal);
  // A squared length below the smallest normal float has lost precision or is 0, so it is not
  // divided by.
  if (sqr < std::numeric_limits<float>::min()) return zero();
  return onNormal * (dot(v, onNormal) / sqr);
}

Vector3 Vector3::projectOnPlane(Vector3 v, Vector3 planeNormal) { return v - project(v, planeNormal); }

Quaternion Quaternion::euler(Vector3 degrees) {
  const double hx = degrees.x * kDegToRadD * 0.5;
  const double hy = degrees.y * kDegToRadD * 0.5;
  const double hz = degrees.z * kDegToRadD * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx * qz multiplied out.
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  const double length = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (length < 1e-12) return {};
  qx /= length;
  qy /= length;
  qz /= length;
  qw /= length;
  // The rotation matrix Ry * Rx * Rz, of which only the entries used here.
  const double m00 = 1 - 2 * (qy * qy + qz * qz);
  const double m02 = 2 * (qx * qz + qw * qy);
  const double m10 = 2 * (qx * qy + qw * qz);
  const double m11 = 1 - 2 * (qx * qx + qz * qz);
  const double m12 = 2 * (qy * qz - qw * qx);
  const double m20 = 2 * (qx * qz - qw * qy);
  const double m22 = 1 - 2 * (qx * qx + qy * qy);
  // m10 and m11 are cos x times sin z and cos z, so their hypot is |cos x|. Since it is not
  // negative, the x angle below lands in -90..90 before wrapping.
  const double cosX = std::hypot(m10, m11);
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  // With cos x near 0, m10 and m11 are too small to give a z angle. Only the combined turn about y
  // and z is left, so z is set to 0 and y is read from m20 and m00.
  if (cosX < kGimbalCos) {
    const double ex = m12 < 0 ? 90.0 : -90.0;
    return {wrapDegrees(ex), wrapDegrees(std::atan2(-m20, m00) * kToDeg), 0.0f};
  }
  return {wrapDegrees(std::atan2(-m12, cosX) * kToDeg), wrapDegrees(std::atan2(m02, m22) * kToDeg),
          wrapDegrees(std::atan2(m10, m11) * kToDeg)};
}

Quaternion Quaternion::normalized() const {
  const float length = std::sqrt(dot(*this, *this));
  if (length < kEpsilon) return identity();
  return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
  const Vector3 unit = axis.normalized();
  // normalized() returns an exact zero vector for a too-short axis, so the exact comparison is
  // enough.
  if (unit == Vector3::zero()) return identity();
  const float half = degrees * kDeg2Rad * 0.5f;
  const Vector3 v = unit * std::sin(half);
  return {v.x, v.y, v.z, std::cos(half)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  const Vector3 r = Vector3::cross(up, f).normalized();
  if (r == Vector3::zero()) return fromToRotation(Vector3::forward(), f);
  const Vector3 u = Vector3::cross(f, r);
  // The matrix with columns r, u, f, turned into a quaternion from its largest diagonal term.
  const float trace = r.x + u.y + f.z;
  Quaternion q;
  // In each branch s is four times the component stored as 0.25f * s, and the branch choice keeps
  // it away from 0. Looking along -z with up as +y gives r.x = -1, u.y = 1, f.z = -1: the trace is
  // -1, the third branch gets s = 4, and the result is (0, 1, 0, 0), a half turn about y.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  const float d = Vector3::dot(a, b);
  if (d > 1.0f - 1e-6f) return identity();
  if (d < -1.0f + 1e-6f) {
    const Vector3 axis = perpendicular(a);
    // A half turn has w = cos 90° = 0, and the axis itself is the vector part.
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::cross(a, b);
  // The cross product has length sin θ and w is 1 + cos θ, which are in the ratio of sin to cos of
  // θ/2, so normalizing yields the half-angle form without trigonometry. At 90 degrees both are 1,
  // giving a half angle of 45.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
  const float d = std::fmin(std::fabs(dot(a, b)), 1.0f);
  // acos gives half the turn, hence the factor 2. Snapping near-equal rotations to exactly 0 is
  // what lets rotateTowards compare with 0.0f.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
  t = clamp01(t);
  // Negating b's weight has the same effect as negating b, and keeps the blend on the shorter way.
  const float wb = dot(a, b) < 0 ? -t : t;
  const float wa = 1.0f - t;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float total = angle(from, to);
  // Returning here also avoids dividing by zero below.
  if (total == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3. Only the upper end is limited, so a
  // negative maxDegrees gives a negative t and turns away from the target.
  return slerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / total));
}

}  // namespace nm
