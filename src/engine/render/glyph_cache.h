#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/distance_field.h"
#include "engine/render/rasteriser.h"
#include "shared/vector.h"

namespace quillora {

class Font;
class FontFace;
class ImageTexture;

// A glyph as the renderer maps it onto the glyph's quad. An outline glyph is a signed distance field
// (made from FreeType's coverage raster by DistanceFieldMaker): 8-bit, `kEdge` on the outline, larger inside,
// one unit of the byte being `spread / 128` texels of distance, saturating `spread` texels from the edge. The
// glyph box (the box the layout gives the quad) lies at `boxMin` to `boxMax` in the bitmap's normalised
// coordinates, so the quad's corner coordinates 0 and 1 map there and coordinates beyond them reach the field
// around it, where outlines, shadows and glows are drawn. A colour glyph (emoji) is a picture whose box is
// all of it.
//
// One field serves every screen size of the glyph: it is rendered at `texelsPerEm` texels to the em, a
// size chosen from a few steps, and magnified or reduced by the quad as effects scale, turn or bend it.
struct GlyphRaster {
  static constexpr std::uint8_t kEdge = 128;

  CoverageBitmap field;
  float texelsPerEm = 0.0f;
  float spread = 0.0f;
  // Set for a colour glyph instead of the field: straight-alpha pixels, bottom row first.
  std::shared_ptr<ImageTexture> colour;
  Vector2D boxMin;
  Vector2D boxMax;

  // Signed distance in texels (positive inside) for a byte of the field.
  float DistanceOf(float byte) const { return (byte - static_cast<float>(kEdge)) * spread / 128.0f; }
};

// The glyph rasters one renderer has drawn, per face, glyph, field size and reach and synthetic bold.
// Main thread only. Rasters stay valid until Trim() or the cache's end.
class GlyphCache {
 public:
  // The field sizes a glyph is rendered at, in texels to the em: the smallest that is not below the
  // glyph's em on the screen, and the largest for anything bigger (a field magnifies well).
  static constexpr float kFieldSizes[] = {24.0f, 32.0f, 48.0f, 64.0f};
  // The largest spread; a reach beyond it renders the field smaller.
  static constexpr std::int32_t kMaxSpread = 32;

  // Over this many bytes of rasters, Trim() starts afresh.
  explicit GlyphCache(std::size_t byteBudget = std::size_t{64} << 20) : byteBudget_(byteBudget) {}

  // The raster of `glyph` of `face` (one of `font`'s faces) for an em of `screenEm` pixels on the screen,
  // with a field that reaches at least `reachEm` ems outside the outline (for outlines, shadows and glows;
  // 0 for the face alone), emboldened when `syntheticBold` as the layout widens the box for it. Null when
  // the glyph draws nothing: an empty box, a glyph FreeType cannot load, or no outline; that answer is
  // kept too.
  const GlyphRaster* Find(const Font& font, FontFace& face, std::uint32_t glyph, float screenEm,
                          bool syntheticBold, float reachEm = 0.0f);

  // Drops every raster when they take more than the budget. Call it between draws.
  void Trim();
  void Clear();

  std::size_t rasterCount() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }
  // Rasters rendered so far (cache misses); for tests and diagnostics.
  std::uint64_t renderCount() const { return renderCount_; }

 private:
  struct Key {
    std::uint64_t fontId;
    const FontFace* face;
    std::uint32_t glyph;
    std::int32_t texelsPerEm;
    std::int32_t spread;
    bool bold;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    bool drawable = false;
    GlyphRaster raster;
  };

  bool RenderField(FontFace& face, std::uint32_t glyph, std::int32_t texelsPerEm, std::int32_t spread,
                   bool bold, GlyphRaster& out);
  bool RenderColour(FontFace& face, std::uint32_t glyph, GlyphRaster& out);

  std::size_t byteBudget_;
  std::size_t bytes_ = 0;
  std::uint64_t renderCount_ = 0;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  DistanceFieldMaker fieldMaker_;
};

}  // namespace quillora
