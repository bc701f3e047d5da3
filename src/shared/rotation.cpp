#include "shared/rotation.h"

#include <cmath>

namespace quillora {

Rotation3D Rotation3D::Euler(float xDegrees, float yDegrees, float zDegrees) {
  const float hx = xDegrees * kDegreesToRadians * 0.5f;
  const float hy = yDegrees * kDegreesToRadians * 0.5f;
  const float hz = zDegrees * kDegreesToRadians * 0.5f;
  const Rotation3D qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Rotation3D qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Rotation3D qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  // Products with exact zeros and ones keep a single-axis turn exactly (0, 0, sin, cos).
  return qy * qx * qz;
}

Rotation3D Rotation3D::AngleAxis(float degrees, Vector3D axis) {
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(length > 0.0f) || !std::isfinite(length)) return Identity();
  const float half = degrees * kDegreesToRadians * 0.5f;
  const float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Vector3D Rotation3D::Rotate(Vector3D v) const {
  // v' = v + w t + q x t with t = 2 (q x v): the quaternion sandwich q v q* without building a matrix.
  const float tx = 2.0f * (y * v.z - z * v.y);
  const float ty = 2.0f * (z * v.x - x * v.z);
  const float tz = 2.0f * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
          v.z + w * tz + (x * ty - y * tx)};
}

Rotation3D Rotation3D::Normalised() const {
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  if (!(length > 0.0f) || !std::isfinite(length)) return Identity();
  return {x / length, y / length, z / length, w / length};
}

}  // namespace quillora
