#include "shared/matrix.h"

#include <cmath>
#include <limits>
#include <utility>

namespace quillora {

TransformMatrix4 TransformMatrix4::TranslateRotateScale(Vector3D t, const Rotation3D& q, Vector3D s) {
  TransformMatrix4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r.m[row][0] *= s.x;
    r.m[row][1] *= s.y;
    r.m[row][2] *= s.z;
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Vector3D TransformMatrix4::MultiplyPoint(Vector3D p) const {
  const float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
  const float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  const float z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
  const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  return {x / w, y / w, z / w};
}

Vector3D TransformMatrix4::MultiplyVector(Vector3D v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

TransformMatrix4 TransformMatrix4::Transposed() const {
  TransformMatrix4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) r.m[row][column] = m[column][row];
  }
  return r;
}

std::optional<TransformMatrix4> TransformMatrix4::Inverse() const {
  // Gauss-Jordan elimination with partial pivoting, in double so near-singular float matrices still
  // invert as well as their float entries allow.
  double a[4][8];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (!std::isfinite(m[row][column])) return std::nullopt;
      a[row][column] = m[row][column];
      a[row][column + 4] = row == column ? 1.0 : 0.0;
    }
  }
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int row = column + 1; row < 4; ++row) {
      if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
    }
    if (a[pivot][column] == 0.0) return std::nullopt;
    if (pivot != column) {
      for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[column][k]);
    }
    const double scale = 1.0 / a[column][column];
    for (int k = 0; k < 8; ++k) a[column][k] *= scale;
    for (int row = 0; row < 4; ++row) {
      if (row == column) continue;
      const double factor = a[row][column];
      if (factor == 0.0) continue;
      for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[column][k];
    }
  }
  TransformMatrix4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const double value = a[row][column + 4];
      // A matrix so close to singular that its inverse overflows float is as useless as a singular one.
      if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return std::nullopt;
      r.m[row][column] = static_cast<float>(value);
    }
  }
  return r;
}

}  // namespace quillora
