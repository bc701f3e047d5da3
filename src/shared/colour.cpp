#include "shared/colour.h"

#include <algorithm>
#include <cmath>

namespace quillora {
namespace {

std::uint8_t ToByte(float channel) {
  // NaN clamps to 0: std::clamp would pass it through and the cast would be undefined.
  const float clamped = channel >= 0.0f ? std::min(channel, 1.0f) : 0.0f;
  // nearbyint rounds ties to even in the default rounding mode.
  return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0f));
}

}  // namespace

RgbaColour32::RgbaColour32(const RgbaColour& c)
    : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

RgbaColour RgbaColour32::ToColour() const {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

}  // namespace quillora
