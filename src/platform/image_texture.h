#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine_object.h"
#include "shared/colour.h"

namespace quillora {

// How a sample outside 0..1 finds its texels. Texel i of a row of n covers [i/n, (i+1)/n) and its centre
// is at (i + 0.5)/n. For a texel index i outside 0..n-1:
//   Repeat      i mod n: the texture tiles.
//   Clamp       the nearest edge texel.
//   Mirror      every other tile is reflected: 0 1 .. n-1 | n-1 .. 1 0 | 0 1 .. (period 2n).
//   MirrorOnce  reflected once around 0 (index -1 is texel 0, -2 is texel 1, ...), then clamped: the
//               texture and its mirror image side by side, edge texels beyond.
enum class TextureWrapMode : std::int32_t { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

enum class TextureErrorKind {
  NotReadable,    // the texture's pixels are not kept in memory for the processor
  UnknownFormat,  // bytes that are neither PNG nor JPEG
  Corrupt,        // a broken, truncated or unsupported picture
  TooLarge,       // a declared size or file size over the limits
  FileError,      // the file could not be opened or read
  EncodeFailed,
  InvalidArgument,  // a caller's mistake, such as a pixel array of the wrong length
};

// Why a texture operation failed, in words a person can act on.
struct TextureError {
  TextureErrorKind kind = TextureErrorKind::Corrupt;
  std::string message;
};

// A value, or the error that prevented it. Test it before use: `if (auto c = tex.GetPixel(x, y)) ...`.
template <class T>
class TextureResult {
 public:
  TextureResult(T value) : value_(std::move(value)) {}             // NOLINT(google-explicit-constructor)
  TextureResult(TextureError error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  // The value; a default value when the operation failed.
  const T& value() const { return value_; }
  T& value() { return value_; }
  const T* operator->() const { return &value_; }
  const T& operator*() const { return value_; }

  // Only meaningful when !ok().
  const TextureError& error() const { return *error_; }
  bool failedBecause(TextureErrorKind kind) const { return error_ && error_->kind == kind; }

 private:
  T value_{};
  std::optional<TextureError> error_;
};

// Success or an error, for operations without a value.
using TextureStatus = TextureResult<std::monostate>;

// A 2D texture of 8-bit RGBA pixels. Row 0 is the bottom row; pixel (x, y) is x from the left, y from
// the bottom. Owned by the engine or the screens; components keep Ref<ImageTexture>.
//
// A texture that is not readable keeps no processor copy of its pixels (a picture imported that way, or
// one produced by the renderer): every pixel read or write, and PNG encoding, then fails with a
// TextureErrorKind::NotReadable error whose message names the texture.
class ImageTexture : public EngineObject {
 public:
  // Sizes are clamped into 1..kMaxSide, so a texture always has at least one pixel.
  static constexpr std::int32_t kMaxSide = 16384;

  // A width x height texture of transparent black, readable, wrap mode Repeat.
  ImageTexture(std::int32_t width, std::int32_t height, std::string name = {});
  ImageTexture() : ImageTexture(1, 1) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

  bool isReadable() const { return readable_; }
  void SetReadable(bool readable) { readable_ = readable; }

  // The pixel at (x, y) as float channels (byte / 255), each index clamped into 0..size-1 first.
  TextureResult<RgbaColour> GetPixel(std::int32_t x, std::int32_t y) const;

  // Bilinear sample at normalised (u, v): (0, 0) is the bottom-left corner of the texture, (1, 1) the
  // top-right, texel centres at ((i + 0.5)/width, (j + 0.5)/height). Texels outside the texture are
  // found through the wrap mode. A coordinate that is not finite samples as 0.
  TextureResult<RgbaColour> SampleBilinear(float u, float v) const;

  // All pixels, bottom row first, each row left to right (width * height entries).
  TextureResult<std::span<const RgbaColour32>> GetPixels32() const;

  // Writes one pixel; a write outside the texture changes nothing. The colour is converted to bytes.
  TextureStatus SetPixel(std::int32_t x, std::int32_t y, RgbaColour colour);
  TextureStatus SetPixel32(std::int32_t x, std::int32_t y, RgbaColour32 colour);
  // Replaces all pixels; `pixels` must hold width * height entries, bottom row first.
  TextureStatus SetPixels32(std::span<const RgbaColour32> pixels);

  // Makes pixel writes visible to the renderer. Each call counts as one upload (see updateCount).
  void Apply() { ++updateCount_; }
  // How many times the pixels were handed to the renderer; the renderer re-reads when it changes.
  std::uint64_t updateCount() const { return updateCount_; }

  // Resizes to width x height (clamped as in the constructor) and clears to transparent black.
  void Reinitialize(std::int32_t width, std::int32_t height);

  // The pixels as a PNG file, the top row of the texture first in the file (as every viewer shows it).
  TextureResult<std::vector<std::uint8_t>> EncodeToPng() const;

 private:
  friend class ImageTextureAccess;

  TextureError NotReadableError() const;

  std::string name_;
  std::int32_t width_ = 1;
  std::int32_t height_ = 1;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  bool readable_ = true;
  std::uint64_t updateCount_ = 0;
  std::vector<RgbaColour32> pixels_;
};

}  // namespace quillora
