#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image_texture.h"

namespace quillora {

// The two texel indices a bilinear sample blends along one axis, and the weight of the second.
struct TextureTaps {
  std::int32_t first;
  std::int32_t second;
  float weight;
};

// Where a normalised coordinate falls between texel centres ((i + 0.5) / size) on an axis of `size`
// texels, wrapped by `mode`. A coordinate that is not finite counts as 0; huge ones are brought into range
// before any conversion to an integer. Shared by the texture's own sample and the renderer, whose inner
// loops call it per pixel: most samples have both taps inside the texture, where every wrap mode leaves
// the indices as they are, so only the others take the wrapping path.
TextureTaps ResolveWrappedSampleAxis(float coordinate, std::int32_t size, TextureWrapMode mode);
inline TextureTaps ResolveSampleAxis(float coordinate, std::int32_t size, TextureWrapMode mode) {
  const double n = size;
  const double x = (std::isfinite(coordinate) ? static_cast<double>(coordinate) : 0.0) * n - 0.5;
  const double base = std::floor(x);
  if (base >= 0.0 && base <= n - 2.0) {
    const auto i0 = static_cast<std::int32_t>(base);
    return {i0, i0 + 1, static_cast<float>(x - base)};
  }
  return ResolveWrappedSampleAxis(coordinate, size, mode);
}

// The engine's own access to a texture's pixels: the renderer and the codecs see them whatever the
// readable flag says, the way a GPU copy stays usable after the processor copy is dropped.
class ImageTextureAccess {
 public:
  static std::span<const RgbaColour32> Pixels(const ImageTexture& texture) { return texture.pixels_; }

  // Takes over decoded pixels (bottom row first, width * height entries, sizes already within limits)
  // and counts one upload.
  static void Adopt(ImageTexture& texture, std::int32_t width, std::int32_t height,
                    std::vector<RgbaColour32>&& pixels);
  // The same, handing the texture's own pixel storage back in `pixels` for reuse.
  static void Exchange(ImageTexture& texture, std::int32_t width, std::int32_t height,
                       std::vector<RgbaColour32>& pixels);
};

}  // namespace quillora
