#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image_texture.h"

namespace quillora {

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
