#pragma once

#include <optional>

#include "shared/rotation.h"
#include "shared/vector.h"

namespace quillora {

// A 4 by 4 matrix of 32-bit floats acting on column vectors: p' = M p, so in A * B the transform B is
// applied first. Stored row by row: m[row][column]. The default value is the zero matrix.
struct TransformMatrix4 {
  float m[4][4] = {};

  static constexpr TransformMatrix4 Identity() {
    return {{{1.0f, 0.0f, 0.0f, 0.0f},
             {0.0f, 1.0f, 0.0f, 0.0f},
             {0.0f, 0.0f, 1.0f, 0.0f},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
  }
  static constexpr TransformMatrix4 Translate(Vector3D t) {
    return {{{1.0f, 0.0f, 0.0f, t.x},
             {0.0f, 1.0f, 0.0f, t.y},
             {0.0f, 0.0f, 1.0f, t.z},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
  }
  static constexpr TransformMatrix4 Scale(Vector3D s) {
    return {{{s.x, 0.0f, 0.0f, 0.0f},
             {0.0f, s.y, 0.0f, 0.0f},
             {0.0f, 0.0f, s.z, 0.0f},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
  }
  // The rotation matrix of a unit quaternion.
  static constexpr TransformMatrix4 Rotate(const Rotation3D& q);
  // Translate(t) * Rotate(q) * Scale(s): scaled first, then turned, then moved.
  static TransformMatrix4 TranslateRotateScale(Vector3D t, const Rotation3D& q, Vector3D s);

  constexpr float& operator()(int row, int column) { return m[row][column]; }
  constexpr float operator()(int row, int column) const { return m[row][column]; }

  // The full projective transform: (x, y, z, 1) multiplied out, then divided by the resulting w. A w of
  // zero gives infinite or not-a-number coordinates.
  Vector3D MultiplyPoint(Vector3D p) const;
  // An affine transform: the bottom row is taken as (0, 0, 0, 1). Cheaper; exact for translations,
  // rotations and scales.
  constexpr Vector3D MultiplyPoint3x4(Vector3D p) const;
  // A direction: only the upper 3 by 3 part, no translation.
  Vector3D MultiplyVector(Vector3D v) const;

  // The inverse, or nothing when the matrix is singular or holds non-finite values.
  std::optional<TransformMatrix4> Inverse() const;
  TransformMatrix4 Transposed() const;

  friend constexpr bool operator==(const TransformMatrix4&, const TransformMatrix4&) = default;
};

// Defined here so that a product with literal factors (translations, turns) is worked out where it is
// used: the compiler drops what IEEE arithmetic allows it to (products by one) and nothing else.
constexpr TransformMatrix4 TransformMatrix4::Rotate(const Rotation3D& q) {
  const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {{{1.0f - (yy + zz), xy - wz, xz + wy, 0.0f},
           {xy + wz, 1.0f - (xx + zz), yz - wx, 0.0f},
           {xz - wy, yz + wx, 1.0f - (xx + yy), 0.0f},
           {0.0f, 0.0f, 0.0f, 1.0f}}};
}

constexpr Vector3D TransformMatrix4::MultiplyPoint3x4(Vector3D p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

constexpr TransformMatrix4 operator*(const TransformMatrix4& a, const TransformMatrix4& b) {
  TransformMatrix4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      r.m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                         a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
    }
  }
  return r;
}

}  // namespace quillora
