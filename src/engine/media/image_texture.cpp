/*
 * Holds a texture's pixels in one row-major array and gives bounded reads, writes, bilinear
 * sampling and whole-image replacement over it. Sampling turns each coordinate into two texel
 * indices and a weight, then blends the four texels where they cross. The pixel reads and writes
 * check the readable flag first and return an error value when it is off, while Reinitialize and
 * the ImageTextureAccess functions work whatever the flag says. Sides never drop below 1, which
 * the index clamps and the remainders rely on.
 */
#include "platform/image_texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "engine/media/image_codec.h"
#include "engine/media/image_texture.h"

namespace quillora {
namespace {

std::int32_t ClampSide(std::int32_t side) {
  return std::clamp<std::int32_t>(side, 1, ImageTexture::kMaxSide);
}

// Maps any texel index into [0, n); n must be at least 1. With n = 4, Repeat takes -1 to 3, Mirror
// takes 4 to 3 and -1 to 0 (the edge texel appears twice), and MirrorOnce takes -2 to 1 but holds
// -6 at 3.
std::int64_t WrapIndex(std::int64_t i, std::int64_t n, TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Repeat:
      // The remainder of a negative number is negative or zero in C++, so n is added and the
      // remainder taken again.
      return ((i % n) + n) % n;
    case TextureWrapMode::Mirror: {
      const std::int64_t m = ((i % (2 * n)) + 2 * n) % (2 * n);
      return m < n ? m : 2 * n - 1 - m;
    }
    case TextureWrapMode::MirrorOnce:
      return std::clamp<std::int64_t>(i < 0 ? -1 - i : i, 0, n - 1);
    case TextureWrapMode::Clamp:
      break;
  }
  return std::clamp<std::int64_t>(i, 0, n - 1);
}

RgbaColour Mix(const RgbaColour& a, const RgbaColour& b, float t) {
  const float s = 1.0f - t;
  return {a.r * s + b.r * t, a.g * s + b.g * t, a.b * s + b.b * t, a.a * s + b.a * t};
}

}  // namespace

// For size 4 and coordinate 0, x is -0.5, so base is -1 and the weight 0.5: Repeat blends texels 3
// and 0, Clamp blends texel 0 with itself. A NaN or infinite coordinate samples as 0.
TextureTaps ResolveWrappedSampleAxis(float coordinate, std::int32_t size, TextureWrapMode mode) {
  const double n = size;
  // In texel units, measured so that texel i's centre is at i.
  const double x = (std::isfinite(coordinate) ? static_cast<double>(coordinate) : 0.0) * n - 0.5;
  double base = std::floor(x);
  // Taken before base is reduced below, since afterwards x - base would no longer be the fraction.
  const auto weight = static_cast<float>(x - base);
  // Bring the base into a small range before converting it, so huge coordinates cannot overflow; the
  // periodic modes keep their phase, the others only need to stay just outside the texture.
  if (mode == TextureWrapMode::Repeat || mode == TextureWrapMode::Mirror) {
    const double period = mode == TextureWrapMode::Repeat ? n : 2.0 * n;
    base -= std::floor(base / period) * period;
  } else {
    base = std::clamp(base, -2.0 * n - 2.0, 2.0 * n + 2.0);
  }
  const auto i0 = static_cast<std::int64_t>(base);
  // The second index is wrapped on its own because i0 + 1 can step past the edge, as from 3 to 4
  // in a repeating texture of 4.
  return {static_cast<std::int32_t>(WrapIndex(i0, size, mode)),
          static_cast<std::int32_t>(WrapIndex(i0 + 1, size, mode)), weight};
}

// The array is sized from the clamped members, not the arguments, so a request for 0 x 0 gives one
// texel.
ImageTexture::ImageTexture(std::int32_t width, std::int32_t height, std::string name)
    : name_(std::move(name)),
      width_(ClampSide(width)),
      height_(ClampSide(height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

TextureError ImageTexture::NotReadableError() const {
  std::string message = name_.empty() ? "An unnamed texture" : "Texture '" + name_ + "'";
  message +=
      " is not readable: its pixels are not kept in memory for the processor. Mark the texture readable "
      "before reading or writing its pixels.";
  return {TextureErrorKind::NotReadable, std::move(message)};
}

// Coordinates outside the texture read the nearest edge texel, whatever the wrap mode; SetPixel32
// ignores such coordinates instead.
TextureResult<RgbaColour> ImageTexture::GetPixel(std::int32_t x, std::int32_t y) const {
  if (!readable_) {
    return NotReadableError();
  }
  const auto cx = static_cast<std::size_t>(std::clamp(x, 0, width_ - 1));
  const auto cy = static_cast<std::size_t>(std::clamp(y, 0, height_ - 1));
  return pixels_[cy * static_cast<std::size_t>(width_) + cx].ToColour();
}

TextureResult<RgbaColour> ImageTexture::SampleBilinear(float u, float v) const {
  if (!readable_) {
    return NotReadableError();
  }
  const TextureTaps tx = ResolveSampleAxis(u, width_, wrapMode_);
  const TextureTaps ty = ResolveSampleAxis(v, height_, wrapMode_);
  // Does no bounds check: it depends on the taps already being wrapped into the texture.
  const auto at = [this](std::int32_t x, std::int32_t y) {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)]
        .ToColour();
  };
  const RgbaColour bottom = Mix(at(tx.first, ty.first), at(tx.second, ty.first), tx.weight);
  const RgbaColour top = Mix(at(tx.first, ty.second), at(tx.second, ty.second), tx.weight);
  return Mix(bottom, top, ty.weight);
}

// The span is a view of the live array, not a copy, so it must not be kept across Reinitialize or
// a decode into this texture.
TextureResult<std::span<const RgbaColour32>> ImageTexture::GetPixels32() const {
  if (!readable_) {
    return NotReadableError();
  }
  return std::span<const RgbaColour32>(pixels_);
}

TextureStatus ImageTexture::SetPixel(std::int32_t x, std::int32_t y, RgbaColour colour) {
  return SetPixel32(x, y, RgbaColour32(colour));
}

TextureStatus ImageTexture::SetPixel32(std::int32_t x, std::int32_t y, RgbaColour32 colour) {
  if (!readable_) {
    return NotReadableError();
  }
  // A write outside the texture changes nothing and still reports success.
  if (x >= 0 && x < width_ && y >= 0 && y < height_) {
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
        colour;
  }
  return std::monostate{};
}

TextureStatus ImageTexture::SetPixels32(std::span<const RgbaColour32> pixels) {
  if (!readable_) {
    return NotReadableError();
  }
  // Checked before copying, so a wrong count leaves every pixel as it was.
  if (pixels.size() != pixels_.size()) {
    return TextureError{TextureErrorKind::InvalidArgument,
                        "Cannot set the pixels of " +
                            (name_.empty() ? std::string("an unnamed texture") : "texture '" + name_ + "'") +
                            ": " + std::to_string(pixels.size()) + " pixels given for a texture of " +
                            std::to_string(width_) + " x " + std::to_string(height_) + "."};
  }
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  return std::monostate{};
}

// Old pixels are discarded even when the size stays the same.
void ImageTexture::Reinitialize(std::int32_t width, std::int32_t height) {
  width_ = ClampSide(width);
  height_ = ClampSide(height);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), RgbaColour32{});
}

TextureResult<std::vector<std::uint8_t>> ImageTexture::EncodeToPng() const {
  return EncodePng(*this);
}

void ImageTextureAccess::Adopt(ImageTexture& texture, std::int32_t width, std::int32_t height,
                               std::vector<RgbaColour32>&& pixels) {
  // A named rvalue reference is an lvalue, so it binds to Exchange's plain reference; the caller's
  // vector ends up with the old pixels.
  Exchange(texture, width, height, pixels);
}

void ImageTextureAccess::Exchange(ImageTexture& texture, std::int32_t width, std::int32_t height,
                                  std::vector<RgbaColour32>& pixels) {
  // These checks vanish when NDEBUG is defined, so callers must meet them: a pixel count that
  // disagrees with the sides would send later indexing out of bounds.
  assert(width >= 1 && height >= 1 && width <= ImageTexture::kMaxSide && height <= ImageTexture::kMaxSide);
  assert(pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  texture.width_ = width;
  texture.height_ = height;
  texture.pixels_.swap(pixels);
  // Comes last, once size and pixels agree again.
  texture.Apply();
}

}  // namespace quillora
