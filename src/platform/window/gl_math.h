#pragma once
// Column-major 4x4 matrices for the shaders, built from the engine's left-handed poses (+z forward).

#include <cmath>

#include "platform/core/math.h"

namespace nm::window {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, column);
      r.at(row, column) = sum;
    }
  }
  return r;
}

// Position, rotation and scale of an object, times the box a mesh's unit geometry is stretched over.
inline Mat4 modelMatrix(Vector3 position, Quaternion rotation, Vector3 scale, const Bounds& box) {
  const Vector3 size = box.size();
  const Vector3 axes[3] = {rotation * Vector3{scale.x, 0, 0}, rotation * Vector3{0, scale.y, 0},
                           rotation * Vector3{0, 0, scale.z}};
  const Vector3 origin = position + axes[0] * box.center.x + axes[1] * box.center.y + axes[2] * box.center.z;
  Mat4 r;
  const float s[3] = {size.x, size.y, size.z};
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = axes[c].x * s[c];
    r.at(1, c) = axes[c].y * s[c];
    r.at(2, c) = axes[c].z * s[c];
  }
  r.at(0, 3) = origin.x;
  r.at(1, 3) = origin.y;
  r.at(2, 3) = origin.z;
  return r;
}

// World to eye space, where the eye looks along -z as OpenGL expects; the engine's left-handed world is
// mirrored in z on the way.
inline Mat4 viewMatrix(Vector3 eye, Quaternion rotation) {
  const Vector3 right = rotation * Vector3::right();
  const Vector3 up = rotation * Vector3::up();
  const Vector3 forward = rotation * Vector3::forward();
  Mat4 r;
  const Vector3 rows[3] = {right, up, forward * -1.0f};
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) = rows[row].x;
    r.at(row, 1) = rows[row].y;
    r.at(row, 2) = rows[row].z;
    r.at(row, 3) = -Vector3::dot(rows[row], eye);
  }
  return r;
}

inline Mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  const float f = 1.0f / std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
  r.at(3, 2) = -1;
  r.at(3, 3) = 0;
  return r;
}

// The point's place on a screen of that size in pixels from the top left, and whether it is in front.
inline bool projectToScreen(const Mat4& viewProjection, Vector3 p, float width, float height, Vector2& out) {
  const float x = viewProjection.at(0, 0) * p.x + viewProjection.at(0, 1) * p.y + viewProjection.at(0, 2) * p.z + viewProjection.at(0, 3);
  const float y = viewProjection.at(1, 0) * p.x + viewProjection.at(1, 1) * p.y + viewProjection.at(1, 2) * p.z + viewProjection.at(1, 3);
  const float w = viewProjection.at(3, 0) * p.x + viewProjection.at(3, 1) * p.y + viewProjection.at(3, 2) * p.z + viewProjection.at(3, 3);
  if (w <= 1e-6f) return false;
  out = {(x / w * 0.5f + 0.5f) * width, (0.5f - y / w * 0.5f) * height};
  return true;
}

}  // namespace nm::window
