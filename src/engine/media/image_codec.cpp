#include "engine/media/image_codec.h"

#include <spng.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "engine/media/image_texture.h"

namespace quillora {
namespace {

static_assert(sizeof(RgbaColour32) == 4, "pixels are handed to the codecs as packed RGBA bytes");

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};

// Metadata chunks (text, colour profiles) are capped so a small file cannot make the decoder hold a
// large amount of them; pixel data is bounded by the size limits instead.
constexpr std::size_t kPngChunkLimit = std::size_t{64} << 20;

struct SpngDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegDeleter>;

// Built by appending: the operator+ form trips a false -Wrestrict in GCC 12 at -O2.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

TextureError DecodeError(TextureErrorKind kind, std::string_view source, std::string_view what) {
  return {kind, "Cannot load picture " + Quoted(source) + ": " + std::string(what)};
}

TextureError TextureEncodeError(const ImageTexture& texture, std::string_view format, std::string_view what) {
  const std::string name =
      texture.name().empty() ? "an unnamed texture" : "texture " + Quoted(texture.name());
  return {TextureErrorKind::EncodeFailed,
          "Cannot encode " + name + " as " + std::string(format) + ": " + std::string(what)};
}

// Checked before any pixel memory is reserved.
std::optional<TextureError> CheckDeclaredSize(std::int64_t width, std::int64_t height,
                                              std::string_view format, std::string_view source,
                                              const ImageLimits& limits) {
  const std::string declared = "its " + std::string(format) + " header declares " + std::to_string(width) +
                               " x " + std::to_string(height) + " pixels";
  if (width < 1 || height < 1) {
    return DecodeError(TextureErrorKind::Corrupt, source, declared + ", which is not a picture.");
  }
  const std::int32_t maxSide = std::min(limits.maxSide, ImageTexture::kMaxSide);
  if (width > maxSide || height > maxSide || width * height > limits.maxPixels) {
    return DecodeError(TextureErrorKind::TooLarge, source,
                       declared + ", over the limit of " + std::to_string(maxSide) + " pixels a side and " +
                           std::to_string(limits.maxPixels) + " pixels in all.");
  }
  return std::nullopt;
}

TextureStatus DecodePng(std::span<const std::uint8_t> bytes, std::string_view source, ImageTexture& texture,
                        const ImageLimits& limits) {
  const SpngContext ctx(spng_ctx_new(0));
  if (!ctx) {
    return DecodeError(TextureErrorKind::Corrupt, source, "out of memory while opening the PNG decoder.");
  }
  // A damaged pixel chunk is an error; a damaged metadata chunk is only dropped.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
  spng_set_chunk_limits(ctx.get(), kPngChunkLimit, kPngChunkLimit);
  spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());

  const auto damaged = [&](int code) {
    return DecodeError(TextureErrorKind::Corrupt, source,
                       std::string("the PNG data is damaged or incomplete (") + spng_strerror(code) + ").");
  };

  spng_ihdr ihdr{};
  if (const int code = spng_get_ihdr(ctx.get(), &ihdr); code != 0) {
    return damaged(code);
  }
  if (auto error = CheckDeclaredSize(ihdr.width, ihdr.height, "PNG", source, limits)) {
    return *std::move(error);
  }
  const auto width = static_cast<std::int32_t>(ihdr.width);
  const auto height = static_cast<std::int32_t>(ihdr.height);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(RgbaColour32);

  std::size_t size = 0;
  if (const int code = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); code != 0) {
    return damaged(code);
  }
  std::vector<RgbaColour32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (size != pixels.size() * sizeof(RgbaColour32)) {
    return damaged(SPNG_EOVERFLOW);
  }
  if (const int code = spng_decode_image(ctx.get(), pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
      code != 0) {
    return damaged(code);
  }
  // Read on to the end, so a damaged checksum of the last pixel chunk or a missing end is noticed.
  if (const int code = spng_decode_chunks(ctx.get()); code != 0) {
    return damaged(code);
  }
  // PNG stores the top row first; the texture keeps the bottom row first.
  auto* data = reinterpret_cast<std::uint8_t*>(pixels.data());
  for (std::int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(data + static_cast<std::size_t>(top) * rowBytes,
                     data + static_cast<std::size_t>(top + 1) * rowBytes,
                     data + static_cast<std::size_t>(bottom) * rowBytes);
  }
  ImageTextureAccess::Adopt(texture, width, height, std::move(pixels));
  return std::monostate{};
}

TextureStatus DecodeJpeg(std::span<const std::uint8_t> bytes, std::string_view source, ImageTexture& texture,
                         const ImageLimits& limits) {
  const TurboJpegHandle handle(tjInitDecompress());
  if (!handle) {
    return DecodeError(TextureErrorKind::Corrupt, source, "out of memory while opening the JPEG decoder.");
  }
  const auto damaged = [&]() {
    return DecodeError(
        TextureErrorKind::Corrupt, source,
        std::string("the JPEG data is damaged or incomplete (") + tjGetErrorStr2(handle.get()) + ").");
  };
  const auto* data = bytes.data();
  const auto size = static_cast<unsigned long>(bytes.size());

  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colourspace) != 0) {
    return damaged();
  }
  if (auto error = CheckDeclaredSize(width, height, "JPEG", source, limits)) {
    return *std::move(error);
  }
  if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) {
    return DecodeError(
        TextureErrorKind::Corrupt, source,
        "it is a CMYK JPEG, which is made for print; save it as an RGB picture and try again.");
  }
  std::vector<RgbaColour32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Warnings (a truncated scan, a bad marker) stop the decode instead of filling the rest with grey, and
  // progressive files with an absurd number of scans are refused.
  constexpr int kFlags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS | TJFLAG_ACCURATEDCT;
  if (tjDecompress2(handle.get(), data, size, reinterpret_cast<unsigned char*>(pixels.data()), width, 0,
                    height, TJPF_RGBA, kFlags) != 0) {
    return damaged();
  }
  ImageTextureAccess::Adopt(texture, width, height, std::move(pixels));
  return std::monostate{};
}

// The smallest PNG pixel layout that holds every pixel exactly: grey when every pixel is opaque with
// equal channels, RGB when every pixel is opaque, else RGBA. A decoder gives back the very same RGBA
// pixels from each (opaque alpha, and the grey level in all three channels).
struct PngLayout {
  int colourType;
  std::size_t bytesPerPixel;
};

PngLayout PngLayoutFor(std::span<const RgbaColour32> pixels) {
  bool grey = true;
  for (const RgbaColour32& p : pixels) {
    if (p.a != 255) return {SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 4};
    grey = grey && p.r == p.g && p.g == p.b;
  }
  return grey ? PngLayout{SPNG_COLOR_TYPE_GRAYSCALE, 1} : PngLayout{SPNG_COLOR_TYPE_TRUECOLOR, 3};
}

// One row in the layout's bytes: grey (1 byte a pixel), RGB (3) or RGBA (4).
void PackRow(std::span<const RgbaColour32> row, std::size_t bytesPerPixel, std::uint8_t* out) {
  if (bytesPerPixel == sizeof(RgbaColour32)) {
    std::memcpy(out, row.data(), row.size_bytes());
  } else if (bytesPerPixel == 1) {
    for (const RgbaColour32& p : row) *out++ = p.r;
  } else {
    for (const RgbaColour32& p : row) {
      *out++ = p.r;
      *out++ = p.g;
      *out++ = p.b;
    }
  }
}

// zlib's run-length strategy: it finds the long runs that filtered rows make, without the search of the
// other strategies, and the level changes nothing for it but the header's hint.
constexpr int kPngStrategy = Z_RLE;
constexpr int kPngLevel = 1;

enum class PngFilter : std::uint8_t { None, Sub, Up, Average };

// `row` filtered as PNG defines it, against `above` (the row before it in the file, or zeros).
void FilterRow(PngFilter filter, std::span<const std::uint8_t> row, std::span<const std::uint8_t> above,
               std::size_t bytesPerPixel, std::uint8_t* out) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const unsigned left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0u;
    const unsigned up = above[i];
    unsigned predicted = 0;
    switch (filter) {
      case PngFilter::None:
        break;
      case PngFilter::Sub:
        predicted = left;
        break;
      case PngFilter::Up:
        predicted = up;
        break;
      case PngFilter::Average:
        predicted = (left + up) / 2;
        break;
    }
    out[i] = static_cast<std::uint8_t>(row[i] - predicted);
  }
}

// The filter for every row of this picture, chosen by trial. Scoring all five filters on every row, as
// encoders commonly do, costs more than the compression itself; one filter for the whole picture is
// almost as small when it is the right one, and which one is right depends on the picture: none for
// grey line art, left or up for flat colours and text, the average of both for photographs and
// gradients. So a few rows spread over the picture are filtered each way and compressed as the
// encoder will compress them, and the smallest wins (the cheaper filter on a tie). The choice changes
// only the file's size, never a pixel.
PngFilter ChooseFilter(std::span<const RgbaColour32> pixels, std::uint32_t width, std::uint32_t height,
                       std::size_t bytesPerPixel) {
  constexpr std::uint32_t kSampleRows = 16;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
  const std::uint32_t samples = std::min(kSampleRows, height);
  // Each sample row in file order (top first) and the row above it.
  std::vector<std::uint8_t> rows(2 * samples * rowBytes, 0);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const std::uint32_t fileRow =
        static_cast<std::uint32_t>((std::uint64_t{i} * 2 + 1) * height / (2 * samples));
    const auto textureRow = [&](std::uint32_t f) {
      return pixels.subspan(static_cast<std::size_t>(height - 1 - f) * width, width);
    };
    PackRow(textureRow(fileRow), bytesPerPixel, rows.data() + (2 * i + 1) * rowBytes);
    if (fileRow > 0) PackRow(textureRow(fileRow - 1), bytesPerPixel, rows.data() + 2 * i * rowBytes);
  }

  z_stream stream{};
  if (deflateInit2(&stream, kPngLevel, Z_DEFLATED, 15, 8, kPngStrategy) != Z_OK) return PngFilter::Average;
  std::vector<std::uint8_t> filtered(samples * rowBytes);
  std::vector<std::uint8_t> compressed(deflateBound(&stream, filtered.size()));
  PngFilter best = PngFilter::Average;
  uLong bestSize = ~uLong{0};
  for (const PngFilter filter : {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average}) {
    for (std::uint32_t i = 0; i < samples; ++i) {
      const std::span<const std::uint8_t> above(rows.data() + 2 * i * rowBytes, rowBytes);
      const std::span<const std::uint8_t> row(rows.data() + (2 * i + 1) * rowBytes, rowBytes);
      FilterRow(filter, row, above, bytesPerPixel, filtered.data() + i * rowBytes);
    }
    deflateReset(&stream);
    stream.next_in = filtered.data();
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    if (deflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out < bestSize) {
      bestSize = stream.total_out;
      best = filter;
    }
  }
  deflateEnd(&stream);
  return best;
}

int SpngFilterChoice(PngFilter filter) {
  switch (filter) {
    case PngFilter::None:
      return SPNG_FILTER_CHOICE_NONE;
    case PngFilter::Sub:
      return SPNG_FILTER_CHOICE_SUB;
    case PngFilter::Up:
      return SPNG_FILTER_CHOICE_UP;
    case PngFilter::Average:
      break;
  }
  return SPNG_FILTER_CHOICE_AVG;
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes) {
  const auto startsWith = [bytes](std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
  };
  if (startsWith(kPngSignature)) {
    return ImageFormat::Png;
  }
  if (startsWith(kJpegSignature)) {
    return ImageFormat::Jpeg;
  }
  return ImageFormat::Unknown;
}

TextureStatus DecodeImage(std::span<const std::uint8_t> bytes, std::string_view source, ImageTexture& texture,
                          const ImageLimits& limits) {
  if (bytes.empty()) {
    return DecodeError(TextureErrorKind::Corrupt, source, "it is empty (0 bytes).");
  }
  switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png:
      return DecodePng(bytes, source, texture, limits);
    case ImageFormat::Jpeg:
      return DecodeJpeg(bytes, source, texture, limits);
    case ImageFormat::Unknown:
      break;
  }
  return DecodeError(TextureErrorKind::UnknownFormat, source,
                     "it is neither a PNG nor a JPEG picture (its first bytes match neither signature).");
}

TextureStatus LoadImageFile(const std::filesystem::path& path, ImageTexture& texture,
                            const ImageLimits& limits) {
  const std::string source = path.string();
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    return DecodeError(TextureErrorKind::FileError, source, "there is no such file.");
  }
  if (ec) {
    return DecodeError(TextureErrorKind::FileError, source, ec.message() + ".");
  }
  if (status.type() != std::filesystem::file_type::regular) {
    return DecodeError(TextureErrorKind::FileError, source,
                       "it is not a regular file (a folder or a device).");
  }
  const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
  if (ec) {
    return DecodeError(TextureErrorKind::FileError, source, ec.message() + ".");
  }
  if (fileSize > static_cast<std::uintmax_t>(limits.maxFileBytes)) {
    return DecodeError(TextureErrorKind::TooLarge, source,
                       "the file is " + std::to_string(fileSize) + " bytes, over the limit of " +
                           std::to_string(limits.maxFileBytes) + " bytes.");
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(source.c_str(), "rb"), &std::fclose);
  if (!file) {
    return DecodeError(TextureErrorKind::FileError, source, std::strerror(errno) + std::string("."));
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fileSize));
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    return DecodeError(TextureErrorKind::FileError, source, "the file could not be read to its end.");
  }
  return DecodeImage(bytes, source, texture, limits);
}

TextureResult<std::vector<std::uint8_t>> EncodePng(const ImageTexture& texture) {
  if (!texture.isReadable()) {
    // Same words as every other pixel read of the texture.
    return texture.GetPixels32().error();
  }
  const SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) {
    return TextureEncodeError(texture, "PNG", "out of memory.");
  }
  const auto failed = [&](int code) { return TextureEncodeError(texture, "PNG", spng_strerror(code)); };

  const std::span<const RgbaColour32> pixels = ImageTextureAccess::Pixels(texture);
  const PngLayout layout = PngLayoutFor(pixels);
  const auto width = static_cast<std::uint32_t>(texture.width());
  const auto height = static_cast<std::uint32_t>(texture.height());
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  // Measured on saved designs, logos and photographs: against scoring every filter on every row with
  // zlib's default strategy, one filter chosen by trial with the run-length strategy is several times
  // faster, and the files come out smaller.
  spng_set_option(ctx.get(), SPNG_FILTER_CHOICE,
                  SpngFilterChoice(ChooseFilter(pixels, width, height, layout.bytesPerPixel)));
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, kPngStrategy);
  spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kPngLevel);
  spng_ihdr ihdr{};
  ihdr.width = width;
  ihdr.height = height;
  ihdr.bit_depth = 8;
  ihdr.color_type = static_cast<std::uint8_t>(layout.colourType);
  if (const int code = spng_set_ihdr(ctx.get(), &ihdr); code != 0) {
    return failed(code);
  }
  if (const int code = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                         SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
      code != 0) {
    return failed(code);
  }
  // Rows go out top first, which is the texture's last row.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * layout.bytesPerPixel;
  std::vector<std::uint8_t> packed(layout.bytesPerPixel == sizeof(RgbaColour32) ? 0 : rowBytes);
  for (std::uint32_t row = height; row-- > 0;) {
    const std::span<const RgbaColour32> source = pixels.subspan(static_cast<std::size_t>(row) * width, width);
    const void* data = source.data();
    if (!packed.empty()) {  // RGBA rows go out as they are
      PackRow(source, layout.bytesPerPixel, packed.data());
      data = packed.data();
    }
    const int code = spng_encode_row(ctx.get(), data, rowBytes);
    if (code != 0 && !(code == SPNG_EOI && row == 0)) {
      return failed(code);
    }
  }
  std::size_t length = 0;
  int code = 0;
  std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx.get(), &length, &code),
                                                     &std::free);
  if (!buffer || code != 0) {
    return failed(code != 0 ? code : SPNG_EMEM);
  }
  const auto* begin = static_cast<const std::uint8_t*>(buffer.get());
  return std::vector<std::uint8_t>(begin, begin + length);
}

TextureResult<std::vector<std::uint8_t>> EncodeJpeg(const ImageTexture& texture, int quality) {
  if (!texture.isReadable()) {
    return texture.GetPixels32().error();
  }
  const TurboJpegHandle handle(tjInitCompress());
  if (!handle) {
    return TextureEncodeError(texture, "JPEG", "out of memory.");
  }
  const int width = texture.width();
  const int height = texture.height();
  // Sized for the worst case, so the encoder never reallocates a buffer it does not own.
  std::vector<std::uint8_t> out(tjBufSize(width, height, TJSAMP_420));
  unsigned char* buffer = out.data();
  unsigned long size = out.size();
  const auto* pixels = reinterpret_cast<const unsigned char*>(ImageTextureAccess::Pixels(texture).data());
  if (tjCompress2(handle.get(), pixels, width, 0, height, TJPF_RGBA, &buffer, &size, TJSAMP_420,
                  std::clamp(quality, 1, 100),
                  TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC | TJFLAG_ACCURATEDCT) != 0) {
    return TextureEncodeError(texture, "JPEG", tjGetErrorStr2(handle.get()));
  }
  out.resize(size);
  return out;
}

}  // namespace quillora
