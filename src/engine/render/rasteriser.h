#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shared/colour.h"
#include "shared/vector.h"

namespace quillora {

class ImageTexture;

// The RGBA8 picture the rasteriser draws into, in premultiplied alpha: blending then neither darkens nor
// fringes a semi-transparent edge, and a transparent pixel is (0, 0, 0, 0). Row 0 is the bottom row, as in
// an ImageTexture; pixel (x, y) covers [x, x + 1) x [y, y + 1) and is sampled at its centre.
class PixelCanvas {
 public:
  // Sizes are clamped into 0..16384 each; storage is kept, so resetting to the same size allocates nothing.
  // `fill` is in straight alpha. Resets the clip to the whole canvas.
  void Reset(std::int32_t width, std::int32_t height, RgbaColour32 fill);
  // The picture in straight alpha, as textures and PNG files hold it; `out` keeps its storage.
  void CopyStraight(std::vector<RgbaColour32>& out) const;
  // Turns rows y0 <= y < y1 into straight alpha where they stand, for a picture that is done with: the
  // canvas is then no longer premultiplied there, and only ExchangePixels or a reset should follow.
  void UnpremultiplyRows(std::int32_t y0, std::int32_t y1);
  // Swaps the canvas's pixels with `storage`: `storage` gets the picture, and the canvas becomes 0 x 0,
  // keeping what it got as the storage of its next reset.
  void ExchangePixels(std::vector<RgbaColour32>& storage);

  // Triangles draw only pixels x0 <= x < x1, y0 <= y < y1 of the clip, which lies within the canvas.
  struct Clip {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
  };
  const Clip& clip() const { return clip_; }
  // Cut to the canvas; an empty clip draws nothing.
  void SetClip(Clip clip);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  // Premultiplied, bottom row first, each row left to right.
  std::span<RgbaColour32> pixels() { return pixels_; }
  std::span<const RgbaColour32> pixels() const { return pixels_; }
  // (x, y) must lie inside the canvas.
  RgbaColour32 At(std::int32_t x, std::int32_t y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }
  RgbaColour32& At(std::int32_t x, std::int32_t y) {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Clip clip_;
  std::vector<RgbaColour32> pixels_;
};

// An 8-bit coverage raster (255 is fully covered), bottom row first.
struct CoverageBitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> coverage;  // width * height entries
  // The largest byte of each kTile x kTile block of texels and of the texels next to it, row by row of
  // blocks, so that a distance field's draw passes over what lies far outside without sampling it.
  // Made by IndexTiles() once the coverage is final; ignored while its size does not fit.
  static constexpr std::int32_t kTile = 8;
  std::vector<std::uint8_t> tileMaxima{};

  std::uint8_t At(std::int32_t x, std::int32_t y) const {
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
  }
  std::int32_t tilesX() const { return (width + kTile - 1) / kTile; }
  std::int32_t tilesY() const { return (height + kTile - 1) / kTile; }
  void IndexTiles();
};

// How a glyph's distance field is shaded (see GlyphRaster): lengths in texels of the field, colours in
// straight alpha. The vertex colour tints the face; its alpha fades every layer. Layers from the top: the
// face, the outline around it, the glow around the outline, the shadow under them all.
struct GlyphStyle {
  RgbaColour faceColour = RgbaColour::White();
  float faceSoftness = 0.0f;  // extra width of the face's edge ramp
  bool outline = false;
  RgbaColour outlineColour = RgbaColour::Black();
  float outlineWidth = 0.0f;  // grows outward from the glyph's edge
  float outlineSoftness = 0.0f;
  bool shadow = false;
  RgbaColour shadowColour{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2D shadowOffset{};  // in the field's normalised coordinates, y up
  float shadowSoftness = 0.0f;
  float shadowDilation = 0.0f;
  bool glow = false;
  RgbaColour glowColour{1.0f, 1.0f, 1.0f, 0.5f};
  float glowSize = 0.0f;  // how far past the outer edge the glow fades out
  float glowStrength = 1.0f;
  // Screen pixels per texel as the triangle shows the field: its edges stay one pixel soft at any scale.
  float pixelsPerTexel = 1.0f;
  // Which layers a draw paints: the under-layers (glow and shadow) alone, or the face and outline alone.
  // A label puts down every glyph's under-layers before any face, so no glow covers a neighbouring letter.
  bool underLayers = false;
};

// What a triangle samples before its interpolated vertex colour multiplies the sample. Texture
// coordinates are normalised: (0, 0) is the bottom-left corner of the texture or bitmap, (1, 1) its
// top-right, texel centres at ((i + 0.5) / width, (j + 0.5) / height). The source must outlive the draw.
class TriangleFill {
 public:
  enum class Kind : std::uint8_t { Solid, Texture, Coverage, DistanceField };

  // Nothing sampled: the vertex colour alone.
  static TriangleFill Solid() { return TriangleFill(); }
  // Bilinear through the texture's wrap mode, in premultiplied alpha. The renderer sees the pixels
  // whatever the readable flag says, as a GPU keeps its copy after the processor copy is dropped.
  // Whether every texel is one colour is found here, once for all the triangles drawn with the fill, so
  // the texture's pixels must not change while the fill is in use.
  static TriangleFill Texture(const ImageTexture& texture);
  // Bilinear; the coverage scales the alpha, and is zero outside the bitmap.
  static TriangleFill Coverage(const CoverageBitmap& bitmap);
  // A glyph's signed distance field (`kEdge` on the outline, `spread` texels at the byte's ends), far
  // outside beyond the bitmap, shaded by `style`.
  static TriangleFill DistanceField(const CoverageBitmap& field, float spread, const GlyphStyle& style);

  Kind kind() const { return kind_; }
  const ImageTexture* texture() const { return texture_; }
  const CoverageBitmap* coverage() const { return coverage_; }
  const GlyphStyle* style() const { return style_; }
  float spread() const { return spread_; }
  // For a texture: whether all its texels are oneTexel().
  bool oneColour() const { return oneColour_; }
  RgbaColour32 oneTexel() const { return oneTexel_; }

 private:
  TriangleFill() = default;

  Kind kind_ = Kind::Solid;
  const ImageTexture* texture_ = nullptr;
  const CoverageBitmap* coverage_ = nullptr;
  const GlyphStyle* style_ = nullptr;
  float spread_ = 0.0f;
  bool oneColour_ = false;
  RgbaColour32 oneTexel_{};
};

struct RasterVertex {
  Vector2D position;  // canvas pixels, y up, origin at the bottom-left corner of the canvas
  Vector2D uv;
  RgbaColour colour = RgbaColour::White();  // straight alpha; channels are clamped into 0..1
};

// A triangle with a coordinate that is not finite or lies further than this from the origin is skipped:
// up to it, the edge functions are exact sums in 64-bit integers at 1/256 pixel.
inline constexpr float kMaxRasterCoordinate = 1048576.0f;

// Edges of a triangle to anti-alias: bit 0 is the edge from its first to its second vertex, bit 1 from the
// second to the third, bit 2 from the third to the first.
inline constexpr std::uint8_t kSmoothEdgeAB = 1;
inline constexpr std::uint8_t kSmoothEdgeBC = 2;
inline constexpr std::uint8_t kSmoothEdgeCA = 4;

// Blends the triangle into the canvas, source over destination in premultiplied alpha: every pixel whose
// centre lies inside it, in either winding. A centre exactly on an edge belongs to the triangle only when
// that edge is a top edge (horizontal, the inside below it) or a left edge (the inside to its right), so
// triangles that share an edge cover each pixel once. An edge named in `smoothEdges` (the outline of a
// mesh, never an edge it shares) is anti-aliased instead: pixels within half a pixel of it, on either side,
// take the part of the pixel that lies inside. Attributes are interpolated linearly in screen space (an
// attribute equal at the three corners is exactly that value at every pixel).
// Degenerate and skipped triangles draw nothing. Returns the number of pixels the triangle touches
// within the canvas, blended even where the sample is transparent.
//
// `Fast` solves each row's run of pixels from the edge functions and takes quicker forms where a run is
// wholly covered (one colour, an upright picture); `PerPixel` tests and shades every pixel of the bounding
// box by itself. The two draw the same picture to the bit; PerPixel is the plain form to check that by.
enum class RasterPath : std::uint8_t { Fast, PerPixel };
std::int64_t DrawTriangle(PixelCanvas& canvas, const RasterVertex& a, const RasterVertex& b,
                          const RasterVertex& c, const TriangleFill& fill, std::uint8_t smoothEdges = 0,
                          RasterPath path = RasterPath::Fast);
// The same within `clip` (cut to the canvas) in place of the canvas's own: threads that each draw their
// own rows of one canvas, with clips that do not overlap, touch no pixel or state in common.
std::int64_t DrawTriangle(PixelCanvas& canvas, PixelCanvas::Clip clip, const RasterVertex& a,
                          const RasterVertex& b, const RasterVertex& c, const TriangleFill& fill,
                          std::uint8_t smoothEdges = 0, RasterPath path = RasterPath::Fast);

// Premultiplied source over: `source` (premultiplied; channels clamped into 0..1, not-a-number taken as 0)
// onto the premultiplied `dest`.
RgbaColour32 BlendOver(RgbaColour32 dest, RgbaColour source);

// The premultiplied colour of a straight one, and back (a transparent colour is all zeros).
RgbaColour32 Premultiply(RgbaColour32 straight);
RgbaColour32 Unpremultiply(RgbaColour32 premultiplied);

}  // namespace quillora
