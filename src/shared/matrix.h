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
  static TransformMatrix4 Rotate(const Rotation3D& q);
  // Translate(t) * Rotate(q) * Scale(s): scaled first, then turned, then moved.
  static TransformMatrix4 TranslateRotateScale(Vector3D t, const Rotation3D& q, Vector3D s);

  constexpr float& operator()(int row, int column) { return m[row][column]; }
  constexpr float operator()(int row, int column) const { return m[row][column]; }

  // The full projective transform: (x, y, z, 1) multiplied out, then divided by the resulting w. A w of
  // zero gives infinite or not-a-number coordinates.
  Vector3D MultiplyPoint(Vector3D p) const;
  // An affine transform: the bottom row is taken as (0, 0, 0, 1). Cheaper; exact for translations,
  // rotations and scales.
  Vector3D MultiplyPoint3x4(Vector3D p) const;
  // A direction: only the upper 3 by 3 part, no translation.
  Vector3D MultiplyVector(Vector3D v) const;

  // The inverse, or nothing when the matrix is singular or holds non-finite values.
  std::optional<TransformMatrix4> Inverse() const;
  TransformMatrix4 Transposed() const;

  friend constexpr bool operator==(const TransformMatrix4&, const TransformMatrix4&) = default;
};

TransformMatrix4 operator*(const TransformMatrix4& a, const TransformMatrix4& b);

}  // namespace quillora
