#pragma once

#include "shared/vector.h"

namespace quillora {

// Degrees to radians, as a 32-bit float: the factor every Euler rotation uses.
inline constexpr float kDegreesToRadians = 0.017453292f;

// A rotation as a unit quaternion (x, y, z imaginary, w real). The default value is the identity.
struct Rotation3D {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Rotation3D Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // From Euler angles in degrees. The turns are applied to a vector about z first, then about x, then
  // about y (q = qy * qx * qz). Each single-axis turn is counter-clockwise when seen from the positive
  // end of its axis, so Euler(0, 0, a) takes (1, 0, 0) to (cos a, sin a, 0).
  static Rotation3D Euler(float xDegrees, float yDegrees, float zDegrees);
  static Rotation3D Euler(Vector3D degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Euler(0, 0, zDegrees), bit for bit, without working out the two turns of no degrees: the turn of a
  // letter in the plane of its text.
  static Rotation3D EulerZ(float zDegrees);

  // A turn of `degrees` about `axis` (any length but zero; a zero or non-finite axis gives the identity).
  static Rotation3D AngleAxis(float degrees, Vector3D axis);

  constexpr Vector3D Rotate(Vector3D v) const;

  // The inverse turn; for a unit quaternion this is the conjugate.
  constexpr Rotation3D Inverse() const { return {-x, -y, -z, w}; }

  // Scaled back to unit length (rounding drifts after many products); a zero quaternion gives the identity.
  Rotation3D Normalised() const;

  friend constexpr bool operator==(const Rotation3D&, const Rotation3D&) = default;
};

// a * b turns by b first, then by a.
constexpr Rotation3D operator*(const Rotation3D& a, const Rotation3D& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vector3D Rotation3D::Rotate(Vector3D v) const {
  // v' = v + w t + q x t with t = 2 (q x v): the quaternion sandwich q v q* without building a matrix.
  const float tx = 2.0f * (y * v.z - z * v.y);
  const float ty = 2.0f * (z * v.x - x * v.z);
  const float tz = 2.0f * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
          v.z + w * tz + (x * ty - y * tx)};
}

inline Vector3D operator*(const Rotation3D& q, Vector3D v) {
  return q.Rotate(v);
}

}  // namespace quillora
