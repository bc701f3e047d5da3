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

Rotation3D Rotation3D::EulerZ(float zDegrees) {
  const float hz = zDegrees * kDegreesToRadians * 0.5f;
  const float s = std::sin(hz);
  const float c = std::cos(hz);
  // In Euler the turns of +0 degrees about y and x are (0, 0, 0, 1) exactly, and so is their product;
  // what is left is its product with (0, 0, s, c). For a finite s and a finite c other than zero that
  // product is worked out here: every term with a 0 factor is a zero, so x and y are sums of zeros
  // (+0), z is s plus zeros (s, but +0 for a zero s), and w is c less zeros (c). Anything else takes
  // the product as it stands, so that not-a-numbers come out the same.
  if (std::isfinite(s) && std::isfinite(c) && c != 0.0f) return {0.0f, 0.0f, s == 0.0f ? 0.0f : s, c};
  return Identity() * Rotation3D{0.0f, 0.0f, s, c};
}

Rotation3D Rotation3D::AngleAxis(float degrees, Vector3D axis) {
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(length > 0.0f) || !std::isfinite(length)) return Identity();
  const float half = degrees * kDegreesToRadians * 0.5f;
  const float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Rotation3D Rotation3D::Normalised() const {
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  if (!(length > 0.0f) || !std::isfinite(length)) return Identity();
  return {x / length, y / length, z / length, w / length};
}

}  // namespace quillora
