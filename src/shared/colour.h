#pragma once

#include <cstdint>

namespace quillora {

// A colour of four 32-bit float channels, nominally 0..1. A new value is all zeros.
struct RgbaColour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  static constexpr RgbaColour Grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr RgbaColour White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr RgbaColour Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  friend constexpr bool operator==(const RgbaColour&, const RgbaColour&) = default;
};

// A colour of four 8-bit channels.
struct RgbaColour32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr RgbaColour32() = default;
  constexpr RgbaColour32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel clamped to 0..1, times 255, rounded to the nearest integer with ties to even.
  explicit RgbaColour32(const RgbaColour& c);

  RgbaColour ToColour() const;

  friend constexpr bool operator==(const RgbaColour32&, const RgbaColour32&) = default;
};

}  // namespace quillora
