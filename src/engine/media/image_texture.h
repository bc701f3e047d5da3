#pragma once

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
// before any conversion to an integer. Shared by the texture's own sample and the renderer.
TextureTaps ResolveSampleAxis(float coordinate, std::int32_t size, TextureWrapMode mode);

// The engine's own access to a texture's pixels: the renderer and the codecs see them whatever the
// readable flag says, the way a GPU copy stays usable after the processor copy is dropped.
class ImageTextureAccess {
 public:
  static std::span<const RgbaColour32> Pixels(const ImageTexture& texture) { return texture.pixels_; }

  // Takes over decoded pixels (bottom row first, width * height entries, sizes already within limits)
  // and counts one upload.
  static void Adopt(ImageTexture& texture, std::int32_t width, std::int32_t height,
                    std::vector<RgbaColour32>&& pixels);
};

}  // namespace quillora
