#pragma once
// The engine's math types, all 32-bit float: a left-handed, y-up, z-forward space. Angles taken or returned
// are degrees unless a name says otherwise. Interpolations named lerp/slerp clamp t to 0..1.

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace nm {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-5f;

// lo when v < lo, hi when v > hi, else v (no requirement that lo <= hi).
constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
// Steps from current towards target by at most maxDelta, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// t wrapped into [0, length); 0 when length is not positive.
float repeat(float t, float length);
// The shortest signed turn from a to b, in (-180, 180].
float deltaAngle(float a, float b);
// Equal within a relative tolerance of 1e-6, with a tiny absolute floor so that values near 0 compare exactly.
inline bool approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}
constexpr float sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

struct Vector2 {
  float x = 0;
  float y = 0;

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // The zero vector when the magnitude is at most kEpsilon.
  Vector2 normalized() const;

  static float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float distance(Vector2 a, Vector2 b);
  static Vector2 lerp(Vector2 a, Vector2 b, float t);

  friend bool operator==(Vector2, Vector2) = default;
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }

inline Vector2 Vector2::normalized() const {
  const float m = magnitude();
  return m > kEpsilon ? Vector2{x / m, y / m} : Vector2{};
}
inline float Vector2::distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
inline Vector2 Vector2::lerp(Vector2 a, Vector2 b, float t) {
  t = clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  // 0 is x, 1 is y, 2 is z; any other index throws std::out_of_range.
  float& operator[](int index);
  float operator[](int index) const;

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // The zero vector when the magnitude is at most kEpsilon.
  Vector3 normalized() const;

  Vector3& operator+=(Vector3 v);
  Vector3& operator-=(Vector3 v);
  Vector3& operator*=(float s);
  Vector3& operator/=(float s);
  friend bool operator==(Vector3, Vector3) = default;

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The ordinary formula; in this left-handed space cross(up, forward) is right.
  static constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float distance(Vector3 a, Vector3 b);
  // The unsigned angle in 0..180; 0 when either vector is (nearly) zero.
  static float angle(Vector3 from, Vector3 to);
  static Vector3 lerp(Vector3 a, Vector3 b, float t);
  static Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t);
  // Turns a's direction towards b's by the fraction t of the angle between them and interpolates the
  // magnitude linearly. Opposite directions turn through an arbitrary perpendicular; a zero end falls back
  // to a linear interpolation.
  static Vector3 slerp(Vector3 a, Vector3 b, float t);
  // Steps from current towards target by at most maxDistanceDelta, never past it.
  static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  // The component of v along onNormal; zero for a (nearly) zero normal.
  static Vector3 project(Vector3 v, Vector3 onNormal);
  // v without its component along planeNormal; v itself for a (nearly) zero normal.
  static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);
  static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 min(Vector3 a, Vector3 b);
  static Vector3 max(Vector3 a, Vector3 b);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }

inline float& Vector3::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw std::out_of_range("Vector3 index " + std::to_string(index) + " is not 0, 1 or 2");
  }
}
inline float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

inline Vector3& Vector3::operator+=(Vector3 v) { return *this = *this + v; }
inline Vector3& Vector3::operator-=(Vector3 v) { return *this = *this - v; }
inline Vector3& Vector3::operator*=(float s) { return *this = *this * s; }
inline Vector3& Vector3::operator/=(float s) { return *this = *this / s; }

inline Vector3 Vector3::normalized() const {
  const float m = magnitude();
  return m > kEpsilon ? *this / m : Vector3{};
}
inline float Vector3::distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
inline Vector3 Vector3::lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Vector3 Vector3::lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
inline Vector3 Vector3::min(Vector3 a, Vector3 b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
inline Vector3 Vector3::max(Vector3 a, Vector3 b) {
  return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotates about z first, then about x, then about y, each about the fixed world axes.
  static Quaternion euler(Vector3 degrees);
  static Quaternion euler(float x, float y, float z) { return euler(Vector3{x, y, z}); }
  // The identity for a (nearly) zero axis.
  static Quaternion angleAxis(float degrees, Vector3 axis);
  // Points +z along forward with +y as close to up as possible. The identity for a zero forward; when up is
  // parallel to forward, the shortest turn from +z to forward.
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // The shortest turn taking from's direction to to's; the identity when either is zero.
  static Quaternion fromToRotation(Vector3 from, Vector3 to);

  static constexpr float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // The angle of the turn from a to b, in 0..180.
  static float angle(Quaternion a, Quaternion b);
  // Normalised linear interpolation along the shorter way.
  static Quaternion lerp(Quaternion a, Quaternion b, float t);
  // Spherical interpolation along the shorter way.
  static Quaternion slerp(Quaternion a, Quaternion b, float t);
  // Turns from towards to by at most maxDegrees, never past it.
  static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);

  // The Euler angles that euler() turns back into this rotation, each in [0, 360); x is in [0, 90] or
  // [270, 360). At x = 90 or 270 the z part is folded into y and z reads 0.
  Vector3 eulerAngles() const;
  // The identity when the length is (nearly) zero.
  Quaternion normalized() const;

  // Same rotation: q and -q compare equal, and so do rotations closer than a tiny tolerance.
  friend bool operator==(Quaternion a, Quaternion b) { return std::fabs(dot(a, b)) > 1.0f - 1e-6f; }
};

// (a * b) applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (q is taken to be unit length).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  const Vector3 axis{q.x, q.y, q.z};
  const Vector3 t = 2.0f * Vector3::cross(axis, v);
  return v + q.w * t + Vector3::cross(axis, t);
}

// The inverse of a unit quaternion (its conjugate).
constexpr Quaternion inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  static Color lerp(Color a, Color b, float t);
  friend bool operator==(Color, Color) = default;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // The engine's yellow is a warmer (1, 0.92, 0.016), not (1, 1, 0).
  static constexpr Color yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, Color c) { return c * s; }

inline Color Color::lerp(Color x, Color y, float t) {
  t = clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// An axis-aligned box. Points on the faces count as inside.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  static Bounds fromMinMax(Vector3 min, Vector3 max);

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void setMinMax(Vector3 min, Vector3 max);
  // Grows the box just enough to hold the point or the other box.
  void encapsulate(Vector3 point);
  void encapsulate(const Bounds& other);
  bool contains(Vector3 point) const;
  bool intersects(const Bounds& other) const;
  // Grows the size by amount along every axis (the extents by half of it).
  void expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

inline Bounds Bounds::fromMinMax(Vector3 min, Vector3 max) {
  Bounds b;
  b.setMinMax(min, max);
  return b;
}
inline void Bounds::setMinMax(Vector3 min, Vector3 max) {
  extents = (max - min) * 0.5f;
  center = min + extents;
}
inline void Bounds::encapsulate(Vector3 point) { setMinMax(Vector3::min(min(), point), Vector3::max(max(), point)); }
inline void Bounds::encapsulate(const Bounds& other) {
  setMinMax(Vector3::min(min(), other.min()), Vector3::max(max(), other.max()));
}
inline bool Bounds::contains(Vector3 p) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}
inline bool Bounds::intersects(const Bounds& o) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  const Vector3 olo = o.min();
  const Vector3 ohi = o.max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

}  // namespace nm
