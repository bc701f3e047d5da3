/*
 * Checks the PNG and JPEG codec by round trips through ImageTexture, by files assembled here byte
 * by byte, and by valid files that are then damaged. The hand-made files matter for row order: an
 * encoder and decoder that both flipped the picture would still agree with each other.
 * Table-driven suites run one test body over many pictures, and the last fixture repeats the idea
 * with real files in a temporary folder. Textures count y from the bottom, while PNG stores the
 * top row first, so file row 0 is y = height - 1.
 */
#include "engine/media/image_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/image_texture.h"
#include "support/case_name.h"

namespace quillora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// --- A PNG writer of our own (stored deflate blocks), independent of the codec under test, so that row
// order and damaged chunks can be checked against files whose every byte is known.

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  // PNG's CRC starts with all bits set and is inverted at the end; leaving out either step gives
  // checksums that a decoder rejects.
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Highest byte first, as PNG wants its numbers: 258 is written as 00 00 01 02. The cast keeps only
// the low eight bits of each shifted value.
void PutBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Taking the type as an array of five means that only a four-letter literal with its terminator
// compiles.
void PutChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // Remembered after the length has been written, because the CRC covers the type and the data but
  // not the length.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// The result is 4 + 4 + 5 = 13 bytes; PngWithDamagedHeaderCrc counts on that size to find the CRC
// behind it.
Bytes Ihdr(std::uint32_t width, std::uint32_t height) {
  Bytes ihdr;
  PutBigEndian(ihdr, width);
  PutBigEndian(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
  return ihdr;
}

Bytes PngSignature() {
  return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}

// `rows` top row first, as PNG stores them.
Bytes HandMadePng(std::uint32_t width, const std::vector<std::vector<RgbaColour32>>& rows) {
  // Every row must hold exactly `width` pixels: the header takes the width from the argument, but
  // the data takes it from the rows.
  Bytes raw;
  for (const auto& row : rows) {
    raw.push_back(0);  // filter: none
    for (const RgbaColour32& p : row) raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
  }
  // A zlib header is valid only if its two bytes, read as one number, divide by 31: 0x7801 is
  // 30721 = 31 * 991.
  Bytes zlib = {0x78, 0x01};
  std::size_t pos = 0;
  // The loop tests its condition at the end so that even empty data gets one final block, which a
  // deflate stream needs.
  do {  // stored blocks of at most 65535 bytes
    // A stored block has a 16-bit length. 70000 bytes, for example, become blocks of 65535 and
    // 4465.
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(65535, raw.size() - pos));
    // The low bit marks the last block; the zero bits above it select "stored".
    zlib.push_back(pos + n == raw.size() ? 1 : 0);
    // The length and then its complement, low byte first, unlike the big-endian numbers elsewhere
    // in the file.
    zlib.insert(zlib.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                             static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, which closes a zlib stream. Reducing at every step keeps
  // both sums below 65521, so they cannot overflow. A single zero byte gives a = 1 and b = 1,
  // stored as 00 01 00 01.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(zlib, (b << 16) | a);

  Bytes png = PngSignature();
  PutChunk(png, "IHDR", Ihdr(width, static_cast<std::uint32_t>(rows.size())));
  PutChunk(png, "IDAT", zlib);
  // IEND carries no data but still needs its length of zero and its CRC.
  PutChunk(png, "IEND", {});
  return png;
}

// Only a header: enough for a decoder to learn the declared size.
Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // Without pixel data the whole file is 8 + 25 + 12 = 45 bytes whatever size it declares, so huge
  // dimensions can be tested at no cost.
  Bytes png = PngSignature();
  PutChunk(png, "IHDR", Ihdr(width, height));
  PutChunk(png, "IEND", {});
  return png;
}

// Position of the first occurrence of `marker` (two bytes), or npos.
std::size_t Find(const Bytes& bytes, std::initializer_list<std::uint8_t> marker) {
  // The marker may have any length: callers pass two-byte JPEG markers and the four letters of
  // IDAT. They index with the result directly, so the marker has to be present in their bytes.
  const auto it = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

// A texture whose every pixel differs, alpha included.
void FillDistinct(ImageTexture& texture) {
  std::vector<RgbaColour32> pixels;
  for (int y = 0; y < texture.height(); ++y) {
    for (int x = 0; x < texture.width(); ++x) {
      // The casts wrap at 256, yet pixels stay distinct: x * 30 repeats only after 128 columns and
      // y * 50 only after 128 rows.
      pixels.emplace_back(static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 50),
                          static_cast<std::uint8_t>((x + y) * 10),
                          static_cast<std::uint8_t>(255 - x * y * 5));
    }
  }
  // ASSERT macros return from the function they stand in, so these fill helpers must be void, and
  // a failure here does not end the calling test by itself.
  ASSERT_TRUE(texture.SetPixels32(pixels));
}

// A smooth opaque gradient that JPEG keeps well; rows differ, so a flipped picture shows.
void FillGradient(ImageTexture& texture) {
  for (int y = 0; y < texture.height(); ++y) {
    for (int x = 0; x < texture.width(); ++x) {
      // Free of wrapping up to 64 columns (63 * 4 = 252) and 52 rows (51 * 5 = 255). Beyond that,
      // a jump from high to low would spoil the smoothness that JPEG needs.
      ASSERT_TRUE(texture.SetPixel32(
          x, y, RgbaColour32(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5), 128, 255)));
    }
  }
}

// Its side of 32 differs from ValidPng's 16, so a test can tell by the width which file was
// decoded. EXPECT is used because ASSERT cannot stand in a function that returns a value.
Bytes ValidJpeg() {
  ImageTexture texture(32, 32);
  FillGradient(texture);
  auto jpeg = EncodeJpeg(texture);
  EXPECT_TRUE(jpeg);
  return jpeg.value();
}

Bytes ValidPng() {
  ImageTexture texture(16, 16);
  FillDistinct(texture);
  auto png = EncodePng(texture);
  EXPECT_TRUE(png);
  return png.value();
}

// The fixed seed gives the same bytes on every run, because the standard defines the generator's
// sequence.
Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

Bytes WithPrefix(Bytes prefix, const Bytes& rest) {
  prefix.insert(prefix.end(), rest.begin(), rest.end());
  return prefix;
}

TEST(ImageFormatTest, DetectsTheFormatFromTheSignature) {
  EXPECT_EQ(DetectImageFormat(ValidPng()), ImageFormat::Png);
  EXPECT_EQ(DetectImageFormat(ValidJpeg()), ImageFormat::Jpeg);
  // Three bytes of the PNG signature, two of the JPEG one, and then nothing at all: a signature
  // that is cut short counts as Unknown.
  EXPECT_EQ(DetectImageFormat(Bytes{0x89, 'P', 'N'}), ImageFormat::Unknown);
  EXPECT_EQ(DetectImageFormat(Bytes{0xff, 0xd8}), ImageFormat::Unknown);
  EXPECT_EQ(DetectImageFormat(Bytes{}), ImageFormat::Unknown);
}

TEST(PngCodecTest, EncodeThenDecodeGivesBackEveryPixelExactly) {
  // Unequal, odd sides make swapped dimensions or padded rows show up.
  ImageTexture original(7, 5, "design");
  FillDistinct(original);
  const auto png = EncodePng(original);
  ASSERT_TRUE(png) << png.error().message;

  // Starts without a size, so the width and height checked below must come from the file.
  ImageTexture decoded;
  const auto status = DecodeImage(*png, "design.png", decoded);
  ASSERT_TRUE(status) << status.error().message;
  EXPECT_EQ(decoded.width(), 7);
  EXPECT_EQ(decoded.height(), 5);
  const auto expected = original.GetPixels32();
  const auto actual = decoded.GetPixels32();
  EXPECT_TRUE(std::equal(expected->begin(), expected->end(), actual->begin(), actual->end()));
  // The whole decode counts as one update, not one per row or pixel.
  EXPECT_EQ(decoded.updateCount(), 1u);
}

TEST(PngCodecTest, TheFilesTopRowBecomesTheTexturesTopRow) {
  const RgbaColour32 red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 128);
  // Three different rows catch a flip, and the half-transparent middle row shows that alpha
  // arrives without changing the colour.
  const Bytes png = HandMadePng(2, {{red, red}, {green, green}, {blue, blue}});
  ImageTexture texture;
  ASSERT_TRUE(DecodeImage(png, "hand-made", texture));
  ASSERT_EQ(texture.height(), 3);
  EXPECT_EQ(*texture.GetPixel(0, 2), red.ToColour());
  EXPECT_EQ(*texture.GetPixel(1, 1), green.ToColour());
  EXPECT_EQ(*texture.GetPixel(0, 0), blue.ToColour());

  // And encoding writes the texture's top row first, which our decoder has just been shown to read.
  const auto encoded = EncodePng(texture);
  ASSERT_TRUE(encoded);
  ImageTexture again;
  ASSERT_TRUE(DecodeImage(*encoded, "again", again));
  EXPECT_EQ(*again.GetPixel(0, 2), red.ToColour());
}

// --- What the encoder chose: the header's colour type, and the filter byte of every row, read with zlib
// from the file's image data.

struct PngChoice {
  // Stays -1 if there is no header or if ChoiceOf gives up and returns an empty choice, so the
  // comparison with a real colour type fails.
  int colourType = -1;
  std::vector<int> rowFilters;
};

// Reads four bytes from `at`, which must all lie inside the vector.
std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

PngChoice ChoiceOf(const Bytes& png, std::uint32_t width, std::uint32_t height) {
  PngChoice choice;
  Bytes idat;
  // Starts behind the 8-byte signature. Twelve bytes are the smallest chunk: length, type and CRC
  // around no data.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndianAt(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
    // The chunk's data starts at + 8, and the colour type follows width (4), height (4) and bit
    // depth (1).
    if (type == "IHDR") choice.colourType = png[at + 8 + 9];
    // The image data may be split over several IDAT chunks that form one zlib stream, so they are
    // joined before inflating.
    if (type == "IDAT") idat.insert(idat.end(), data, data + length);
    at += 12 + length;
  }
  // Colour type 0 is grey, 2 is RGB, and anything else is treated as RGBA with four channels.
  const std::size_t channels = choice.colourType == 0 ? 1 : choice.colourType == 2 ? 3 : 4;
  // One filter byte comes before each row's pixels: 97 RGB pixels take 1 + 97 * 3 = 292 bytes.
  const std::size_t stride = 1 + width * channels;
  Bytes raw(stride * height);
  uLongf rawSize = raw.size();
  // rawSize goes in as the room available and comes back as the bytes written. Too much data fails
  // the call and too little fails the size check, so the channel count must fit exactly.
  if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK || rawSize != raw.size()) return {};
  for (std::uint32_t row = 0; row < height; ++row) choice.rowFilters.push_back(raw[row * stride]);
  return choice;
}

// The encoder writes the smallest layout that holds the pixels (grey, RGB, or RGBA only when some pixel
// is not opaque), filters every row one way, chosen for the picture, and every picture decodes to
// exactly its pixels whatever was chosen.
struct EncodeCase {
  const char* name;
  // Must give the same colour for the same x and y, whatever order it is called in.
  std::function<RgbaColour32(int x, int y)> pixel;
  int colourType;
  int filter;  // -1: whichever, as long as every row uses it
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << c.name;
}

class PngEncodeChoiceTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PngEncodeChoiceTest, SmallestLayoutOneFilterAndExactPixels) {
  const EncodeCase& c = GetParam();
  constexpr int kWidth = 97;
  constexpr int kHeight = 61;
  ImageTexture original(kWidth, kHeight, c.name);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_TRUE(original.SetPixel32(x, y, c.pixel(x, y)));
  }
  const auto png = EncodePng(original);
  ASSERT_TRUE(png) << png.error().message;

  const PngChoice choice = ChoiceOf(*png, kWidth, kHeight);
  EXPECT_EQ(choice.colourType, c.colourType);
  // Has to stop the test, since front() below needs at least one row and a failed ChoiceOf returns
  // none.
  ASSERT_EQ(choice.rowFilters.size(), static_cast<std::size_t>(kHeight));
  const int first = choice.rowFilters.front();
  if (c.filter >= 0) {
    EXPECT_EQ(first, c.filter);
  }
  EXPECT_TRUE(
      std::all_of(choice.rowFilters.begin(), choice.rowFilters.end(), [&](int f) { return f == first; }));

  ImageTexture decoded;
  const auto status = DecodeImage(*png, c.name, decoded);
  ASSERT_TRUE(status) << status.error().message;
  const auto expected = original.GetPixels32();
  const auto actual = decoded.GetPixels32();
  EXPECT_TRUE(std::equal(expected->begin(), expected->end(), actual->begin(), actual->end()));
}

// A repeatable grain of 0..15, as a photograph's sensor leaves it.
int Grain(int x, int y) {
  // Hashes the position instead of drawing from a generator, so a pixel's grain does not depend on
  // the order of calls. The products may overflow, which is well defined for unsigned numbers.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 13;
  h *= 0x2C1B3C6Du;
  return static_cast<int>((h ^ (h >> 15)) & 15u);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngEncodeChoiceTest,
    ::testing::Values(
        // Black strokes with grey edges on white, as a logo is drawn.
        EncodeCase{"grey_line_art",
                   [](int x, int y) {
                     // Measures how far the squared distance from (48, 30) is from 400, which
                     // draws a ring of radius 20. At y = 30, x = 68 gives 0 and is black, x = 70
                     // gives 84 and is grey, and x = 71 gives 129 and is white.
                     const int d = std::abs((x - 48) * (x - 48) + (y - 30) * (y - 30) - 400);
                     const auto v = static_cast<std::uint8_t>(d < 60 ? 0 : d < 120 ? 128 : 255);
                     return RgbaColour32(v, v, v, 255);
                   },
                   0, -1},
        EncodeCase{"grey_photograph",
                   [](int x, int y) {
                     // At most 96 + 60 + 15 = 171, so the ramp never wraps and stays smooth.
                     const auto v = static_cast<std::uint8_t>(x + y + Grain(x, y));
                     return RgbaColour32(v, v, v, 255);
                   },
                   0, -1},
        // Smooth colour with grain, as a photograph: the average of left and up predicts it best.
        EncodeCase{"colour_photograph",
                   [](int x, int y) {
                     // Each channel reads the grain at a different place, so the noise differs
                     // between channels. The largest value is 2 * 96 + 15 = 207, so none of them
                     // wraps.
                     return RgbaColour32(static_cast<std::uint8_t>(2 * x + Grain(x, y)),
                                         static_cast<std::uint8_t>(3 * y + Grain(y, x)),
                                         static_cast<std::uint8_t>(x + y + Grain(x + 7, y)), 255);
                   },
                   2, 3},
        EncodeCase{"calm_colour_with_a_band",
                   [](int x, int y) {
                     // Alternating bands ten rows high, cut off at x = 20. Both colours are opaque
                     // but not grey, so RGB is the smallest layout that holds them.
                     return (y / 10) % 2 == 0 && x > 20 ? RgbaColour32(200, 60, 40, 255)
                                                        : RgbaColour32(245, 240, 228, 255);
                   },
                   2, -1},
        EncodeCase{"one_translucent_pixel",
                   [](int x, int y) {
                     // One pixel of 5917 has alpha 254. A check that only sampled the pixels could
                     // miss it and lose the transparency.
                     return RgbaColour32(10, 20, 30,
                                         x == 50 && y == 7 ? std::uint8_t{254} : std::uint8_t{255});
                   },
                   6, -1},
        EncodeCase{"transparent_grey",
                   [](int x, int) {
                     // Red, green and blue are equal, but alpha follows the column from 0 to 96,
                     // so neither grey nor RGB can hold the picture.
                     const auto v = static_cast<std::uint8_t>(x * 2);
                     return RgbaColour32(v, v, v, static_cast<std::uint8_t>(x));
                   },
                   6, -1}),
    [](const ::testing::TestParamInfo<EncodeCase>& param) { return std::string(param.param.name); });

TEST(JpegCodecTest, EncodeThenDecodeIsCloseAndKeepsTheRowOrder) {
  ImageTexture original(64, 48);
  FillGradient(original);
  const auto jpeg = EncodeJpeg(original, 95);
  ASSERT_TRUE(jpeg) << jpeg.error().message;
  ImageTexture decoded;
  const auto status = DecodeImage(*jpeg, "share.jpg", decoded);
  ASSERT_TRUE(status) << status.error().message;
  ASSERT_EQ(decoded.width(), 64);
  ASSERT_EQ(decoded.height(), 48);

  int worst = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const RgbaColour32 want(*original.GetPixel(x, y));
      const RgbaColour32 got(*decoded.GetPixel(x, y));
      // Keeps the largest error of any channel over the whole picture, so one bad area cannot hide
      // in an average.
      worst = std::max({worst, std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b)});
      ASSERT_EQ(got.a, 255);
    }
  }
  // Leaves room for JPEG's loss but not for a flip: the top and bottom rows differ by 47 * 5 = 235
  // in green.
  EXPECT_LE(worst, 8);
}

TEST(JpegCodecTest, QualityTradesSizeForFidelityAndIsClamped) {
  ImageTexture texture(64, 64);
  FillDistinct(texture);
  const auto low = EncodeJpeg(texture, 10);
  const auto high = EncodeJpeg(texture, 95);
  ASSERT_TRUE(low && high);
  EXPECT_LT(low->size(), high->size());
  EXPECT_EQ(kDefaultJpegQuality, 75);
  // Both values lie outside the 1 to 100 scale, and encoding still succeeds.
  EXPECT_TRUE(EncodeJpeg(texture, 0));
  EXPECT_TRUE(EncodeJpeg(texture, 1000));
}

TEST(ImageCodecTest, UnreadableTexturesAreNotEncoded) {
  ImageTexture texture(4, 4, "capture");
  texture.SetReadable(false);
  // Both encoders must give the same kind of error and name the texture as its constructor did.
  for (const auto& result : {EncodePng(texture), EncodeJpeg(texture)}) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, TextureErrorKind::NotReadable);
    EXPECT_NE(result.error().message.find("'capture'"), std::string::npos);
  }
}

// Damaged and hostile pictures: each gives an error of the right kind naming the picture and what is
// wrong, and leaves the texture as it was.
struct BadPicture {
  const char* name;
  // A function instead of ready bytes, so the file is built inside the test that uses it and a
  // failed helper check is reported there.
  std::function<Bytes()> make;
  TextureErrorKind kind;
  // Every part must occur in the message, in any order.
  std::vector<std::string> messageParts;
};

void PrintTo(const BadPicture& bad, std::ostream* os) {
  *os << bad.name;
}

class BadPictureTest : public ::testing::TestWithParam<BadPicture> {};

TEST_P(BadPictureTest, GivesAClearErrorAndKeepsTheTexture) {
  const BadPicture& bad = GetParam();
  ImageTexture texture(3, 2, "shown");
  ASSERT_TRUE(texture.SetPixel32(1, 1, RgbaColour32(9, 8, 7, 6)));
  // Read after the pixel is set, so that the count already includes that change and any further
  // update comes from the decoder.
  const std::uint64_t uploads = texture.updateCount();

  const Bytes bytes = bad.make();
  const auto status = DecodeImage(bytes, "gallery/IMG_0001", texture);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().kind, bad.kind) << status.error().message;
  EXPECT_NE(status.error().message.find("'gallery/IMG_0001'"), std::string::npos) << status.error().message;
  for (const std::string& part : bad.messageParts) {
    EXPECT_NE(status.error().message.find(part), std::string::npos)
        << "missing \"" << part << "\" in: " << status.error().message;
  }
  // Size, pixel and update count together show that a failed decode neither resized, overwrote nor
  // marked the texture.
  EXPECT_EQ(texture.width(), 3);
  EXPECT_EQ(texture.height(), 2);
  EXPECT_EQ(*texture.GetPixel(1, 1), RgbaColour32(9, 8, 7, 6).ToColour());
  EXPECT_EQ(texture.updateCount(), uploads);
}

Bytes Truncated(Bytes bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

Bytes PngWithDamagedPixelCrc() {
  Bytes png = ValidPng();
  // Find gives the position of the type, so the chunk's length is in the four bytes before it.
  const std::size_t idat = Find(png, {'I', 'D', 'A', 'T'});
  const std::uint32_t length = (std::uint32_t{png[idat - 4]} << 24) | (std::uint32_t{png[idat - 3]} << 16) |
                               (std::uint32_t{png[idat - 2]} << 8) | png[idat - 1];
  // Four letters of type and then the data lead to the CRC. The pixel data stays intact, so only
  // comparing the checksum can reveal the damage.
  png[idat + 4 + length] ^= 0x5a;  // first byte of the chunk's CRC
  return png;
}

Bytes PngWithDamagedHeaderCrc() {
  Bytes png = HandMadePng(1, {{RgbaColour32(1, 2, 3, 4)}});
  // The header still says 1 x 1 RGBA, so the checksum is the only thing wrong with it.
  png[8 + 8 + 13] ^= 0xff;  // signature, length and type, then the 13 header bytes: the CRC
  return png;
}

Bytes JpegWithSize(std::uint16_t width, std::uint16_t height) {
  Bytes jpeg = ValidJpeg();
  // FF C0 begins the baseline frame header: marker (2), segment length (2), precision (1), then
  // height before width.
  const std::size_t sof = Find(jpeg, {0xff, 0xc0});
  // High byte first: 12000 is 0x2EE0 and is stored as 2E E0. Only the declared size changes, while
  // the compressed data is still that of a 32 x 32 picture.
  jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[sof + 6] = static_cast<std::uint8_t>(height);
  jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[sof + 8] = static_cast<std::uint8_t>(width);
  return jpeg;
}

Bytes JpegWithUnknownMarker() {
  Bytes jpeg = ValidJpeg();
  // The position found is that of the FF byte, so + 1 changes only the marker's code.
  jpeg[Find(jpeg, {0xff, 0xdb}) + 1] = 0x02;  // the quantisation table marker becomes a reserved one
  return jpeg;
}

// Neither limit implies the other: 16384 x 16384 is over 268 million pixels, far above the total
// allowed.
const std::vector<std::string> kLimitWords = {"16384 pixels a side", "100000000 pixels in all"};

// The size cases separate the two limits: 16385 x 1 breaks only the side limit, while 12000 x
// 12000 is 144 million pixels and breaks only the total. The leading zero byte in RandomBytes
// makes sure that neither signature can match by chance. The JPEG cases stay at 65000 because its
// header has only 16 bits for each side.
INSTANTIATE_TEST_SUITE_P(
    ImageCodec, BadPictureTest,
    ::testing::Values(
        BadPicture{"Empty", [] { return Bytes{}; }, TextureErrorKind::Corrupt, {"empty"}},
        BadPicture{"RandomBytes",
                   [] { return WithPrefix({0x00}, RandomBytes(4096, 1)); },
                   TextureErrorKind::UnknownFormat,
                   {"neither a PNG nor a JPEG"}},
        BadPicture{"PngSignatureThenRandomBytes",
                   [] { return WithPrefix(PngSignature(), RandomBytes(4096, 2)); },
                   TextureErrorKind::Corrupt,
                   {"PNG data is damaged"}},
        BadPicture{"JpegSignatureThenRandomBytes",
                   [] {
                     // All three signature bytes are given, so the data is taken for a JPEG and
                     // the failure comes from decoding it.
                     return WithPrefix({0xff, 0xd8, 0xff}, RandomBytes(4096, 3));
                   },
                   TextureErrorKind::Corrupt,
                   {"JPEG data is damaged"}},
        BadPicture{"PngTruncatedHalfway",
                   [] { return Truncated(ValidPng()); },
                   TextureErrorKind::Corrupt,
                   {"PNG data is damaged or incomplete"}},
        BadPicture{"PngSignatureOnly", [] { return PngSignature(); }, TextureErrorKind::Corrupt, {"PNG"}},
        BadPicture{"PngWithDamagedPixelCrc", PngWithDamagedPixelCrc, TextureErrorKind::Corrupt, {"checksum"}},
        BadPicture{
            "PngWithDamagedHeaderCrc", PngWithDamagedHeaderCrc, TextureErrorKind::Corrupt, {"checksum"}},
        BadPicture{"PngClaiming100000By100000",
                   [] { return PngHeaderOnly(100000, 100000); },
                   TextureErrorKind::TooLarge,
                   {"PNG header declares 100000 x 100000 pixels", kLimitWords[0]}},
        BadPicture{"PngTooWideThoughSmallInAll",
                   [] { return PngHeaderOnly(16385, 1); },
                   TextureErrorKind::TooLarge,
                   {"16385 x 1", kLimitWords[0]}},
        BadPicture{"PngOverTheTotalLimit",
                   [] { return PngHeaderOnly(12000, 12000); },
                   TextureErrorKind::TooLarge,
                   {"12000 x 12000", kLimitWords[1]}},
        BadPicture{"JpegTruncatedHalfway",
                   [] { return Truncated(ValidJpeg()); },
                   TextureErrorKind::Corrupt,
                   {"JPEG data is damaged or incomplete"}},
        BadPicture{"JpegWithUnknownMarker", JpegWithUnknownMarker, TextureErrorKind::Corrupt, {"marker"}},
        BadPicture{"JpegClaiming65000By65000",
                   [] { return JpegWithSize(65000, 65000); },
                   TextureErrorKind::TooLarge,
                   {"JPEG header declares 65000 x 65000 pixels", kLimitWords[0]}},
        BadPicture{"JpegOverTheTotalLimit",
                   [] { return JpegWithSize(12000, 12000); },
                   TextureErrorKind::TooLarge,
                   {"12000 x 12000", kLimitWords[1]}},
        BadPicture{"JpegClaimingZeroWidth",
                   [] { return JpegWithSize(0, 16); },
                   TextureErrorKind::Corrupt,
                   {"JPEG"}}),
    testing::CaseName());

TEST(ImageCodecTest, LimitsAreTheCallersToSet) {
  const Bytes wide = HandMadePng(5, {std::vector<RgbaColour32>(5)});
  // Three rows of four pixels: 12 in all, against limits of 12 and 11 below.
  const Bytes square =
      HandMadePng(4, std::vector<std::vector<RgbaColour32>>(3, std::vector<RgbaColour32>(4)));
  ImageTexture texture;
  // The limit is inclusive: a side of 5 passes with maxSide 5 and is refused with 4.
  EXPECT_TRUE(DecodeImage(wide, "wide", texture, {.maxSide = 5}));
  EXPECT_TRUE(DecodeImage(wide, "wide", texture, {.maxSide = 4}).failedBecause(TextureErrorKind::TooLarge));
  EXPECT_TRUE(DecodeImage(square, "square", texture, {.maxPixels = 12}));
  const auto refused = DecodeImage(square, "square", texture, {.maxPixels = 11});
  ASSERT_TRUE(refused.failedBecause(TextureErrorKind::TooLarge));
  // The message has to quote the caller's limit, not the default one.
  EXPECT_NE(refused.error().message.find("11 pixels in all"), std::string::npos) << refused.error().message;
}

class ImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so tests of this fixture that run at the same time do
    // not share files.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("quillora-codec-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    const auto path = dir_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned. Empty bytes still create an empty file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(ImageFileTest, TheSignatureDecidesNotTheName) {
  ImageTexture texture;
  const auto png = Write("really-a-png.jpg", ValidPng());
  ASSERT_TRUE(LoadImageFile(png, texture));
  // A width of 16 can only come from ValidPng and 32 only from ValidJpeg, although both names
  // claim the other format.
  EXPECT_EQ(texture.width(), 16);
  const auto jpeg = Write("really-a-jpeg.png", ValidJpeg());
  ASSERT_TRUE(LoadImageFile(jpeg, texture));
  EXPECT_EQ(texture.width(), 32);
}

TEST_F(ImageFileTest, FileProblemsNameThePath) {
  const auto big = Write("big.png", ValidPng());
  const auto empty = Write("empty.png", {});
  struct Case {
    std::filesystem::path path;
    ImageLimits limits;
    TextureErrorKind kind;
    std::string part;
  };
  // The first two cases fail before there is any content to read. The third needs ValidPng to
  // exceed 100 bytes, and the empty file is reported as corrupt, not as a file error.
  const Case cases[] = {
      {dir_ / "missing.png", {}, TextureErrorKind::FileError, "there is no such file"},
      {dir_, {}, TextureErrorKind::FileError, "not a regular file"},
      {big, {.maxFileBytes = 100}, TextureErrorKind::TooLarge, "over the limit of 100 bytes"},
      {empty, {}, TextureErrorKind::Corrupt, "empty"},
  };
  for (const Case& c : cases) {
    ImageTexture texture;
    const auto status = LoadImageFile(c.path, texture, c.limits);
    ASSERT_FALSE(status) << c.path;
    EXPECT_EQ(status.error().kind, c.kind) << status.error().message;
    EXPECT_NE(status.error().message.find("'" + c.path.string() + "'"), std::string::npos)
        << status.error().message;
    EXPECT_NE(status.error().message.find(c.part), std::string::npos) << status.error().message;
  }
}

}  // namespace
}  // namespace quillora
