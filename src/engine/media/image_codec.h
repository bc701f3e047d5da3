#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/image_texture.h"

namespace quillora {

// PNG and JPEG files to and from textures. Pictures come from users' galleries, so every decoder treats
// its input as hostile: the declared size is checked against the limits before anything is allocated,
// and a broken, truncated or oversized file gives an error value naming the picture, never a crash.

enum class ImageFormat { Unknown, Png, Jpeg };

// The format named by the first bytes of the data (never by a file name).
ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes);

struct ImageLimits {
  std::int32_t maxSide = 16384;
  std::int64_t maxPixels = 100'000'000;
  // Larger files are refused before they are read.
  std::int64_t maxFileBytes = std::int64_t{256} << 20;
};

inline constexpr int kDefaultJpegQuality = 75;

// Decodes a PNG or JPEG picture into `texture`, replacing its size and pixels and counting one upload.
// `source` names the picture in error messages (a path, or where the bytes came from). On failure the
// texture is left exactly as it was.
TextureStatus DecodeImage(std::span<const std::uint8_t> bytes, std::string_view source, ImageTexture& texture,
                          const ImageLimits& limits = {});

// Reads the file and decodes it as DecodeImage does; errors name the path.
TextureStatus LoadImageFile(const std::filesystem::path& path, ImageTexture& texture,
                            const ImageLimits& limits = {});

// An 8-bit RGBA PNG file of the texture, its top row first in the file. Fails for an unreadable texture.
TextureResult<std::vector<std::uint8_t>> EncodePng(const ImageTexture& texture);

// A baseline JPEG of the texture with 4:2:0 chroma, top row first; alpha is dropped. `quality` is
// clamped into 1..100. Fails for an unreadable texture.
TextureResult<std::vector<std::uint8_t>> EncodeJpeg(const ImageTexture& texture,
                                                    int quality = kDefaultJpegQuality);

}  // namespace quillora
