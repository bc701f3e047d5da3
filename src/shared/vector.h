/*
 * Small aggregate value types for positions, sizes and indices, all zero by default and usable in
 * constant expressions. The operators take and return copies, and the compound forms of the
 * three-component type are built on the plain ones, so both give the same rounding.
 */
#pragma once

#include <cstdint>

namespace quillora {

// Plain single-precision vectors. Arithmetic is componentwise and in 32-bit floats, so results match
// code written against the fields directly.
struct Vector2D {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vector2D operator+(Vector2D a, Vector2D b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2D operator-(Vector2D a, Vector2D b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2D operator*(Vector2D a, float s) { return {a.x * s, a.y * s}; }
  // Exact comparison, field by field with no tolerance: 0.0 equals -0.0, and a vector holding a
  // NaN is not even equal to itself.
  friend constexpr bool operator==(Vector2D, Vector2D) = default;
};

struct Vector3D {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend constexpr Vector3D operator+(Vector3D a, Vector3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3D operator-(Vector3D a, Vector3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3D operator*(Vector3D a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  // Zero is not caught here: the components become infinite or NaN, so callers check the divisor
  // first.
  friend constexpr Vector3D operator/(Vector3D a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  constexpr Vector3D& operator+=(Vector3D b) { return *this = *this + b; }
  constexpr Vector3D& operator-=(Vector3D b) { return *this = *this - b; }
  friend constexpr bool operator==(Vector3D, Vector3D) = default;
};

struct Vector4D {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  friend constexpr bool operator==(Vector4D, Vector4D) = default;
};

struct IntVector2D {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend constexpr bool operator==(IntVector2D, IntVector2D) = default;
};

}  // namespace quillora
